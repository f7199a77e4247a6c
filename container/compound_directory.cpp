#include "container/compound_directory.h"

#include <algorithm>

#include "container/little_endian.h"

namespace tarvolin::container {

namespace {

// The compound file header, from [MS-CFB].
constexpr std::string_view Signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::size_t HeaderLength = 512;
constexpr std::size_t SectorShiftAt = 0x1E;
constexpr std::size_t MiniStreamCutoffAt = 0x38;
constexpr std::size_t MiniSectorLength = 64;
constexpr std::size_t FirstDirectorySectorAt = 0x30;
constexpr std::size_t FirstIndexSectorAt = 0x44;
constexpr std::size_t IndexSectorCountAt = 0x48;
// The first 109 sectors of the allocation table are listed in the header;
// the rest in a chain of index (DIFAT) sectors.
constexpr std::size_t HeaderIndexAt = 0x4C;
constexpr std::uint32_t HeaderIndexCount = 109;
// Sector numbers at and above this one are marks, not sectors: the end of a
// chain, a free sector, the table's own sectors.
constexpr std::uint32_t HighestSector = 0xFFFFFFF9;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
// A directory entry: its name in UTF-16 (64 bytes, with its length in
// bytes, the final 0 counted), its kind, and its class id.
constexpr std::size_t EntryLength = 128;
constexpr std::size_t NameLengthAt = 0x40;
constexpr std::size_t KindAt = 0x42;
// The entries form a tree: each storage's children are a binary tree of
// siblings under its child link.
constexpr std::size_t LeftSiblingAt = 0x44;
constexpr std::size_t RightSiblingAt = 0x48;
constexpr std::size_t ChildAt = 0x4C;
constexpr std::size_t ClassIdAt = 0x50;
constexpr std::size_t StartSectorAt = 0x74;
// Eight bytes; a file of 512-byte sectors keeps the high four undefined.
constexpr std::size_t StreamLengthAt = 0x78;
constexpr std::uint8_t RootKind = 5;
// How many index sectors are followed at most: each lists the places of
// 127 (or 1023) table sectors, which is many gigabytes of file.
constexpr std::uint32_t MaxIndexSectors = 64;

}  // namespace

bool CompoundDirectory::ReadSector(ByteSource& source, std::uint32_t sector, std::string& into) {
  const std::uint64_t offset = (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
  if (sector > HighestSector || offset + sectorSize_ > length_) {
    problem_ = "a sector chain points outside the file";
    return false;
  }
  into.resize(sectorSize_);
  // A small file's first sectors are in the head already.
  const std::string_view head = source.Head();
  if (offset + sectorSize_ <= head.size()) {
    head.copy(into.data(), sectorSize_, offset);
  } else {
    source.ReadAt(offset, {into.data(), into.size()});
  }
  return true;
}

bool CompoundDirectory::NextSector(ByteSource& source, std::uint32_t sector, std::uint32_t& next) {
  const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_ / 4);
  const std::uint32_t tableIndex = sector / perSector;
  std::uint32_t tableSector = 0;
  if (tableIndex < HeaderIndexCount) {
    tableSector = Little32(header_, HeaderIndexAt + std::size_t{4} * tableIndex);
  } else {
    // Each index sector lists PerSector - 1 table sectors, then the next
    // index sector.
    std::uint32_t skip = tableIndex - HeaderIndexCount;
    std::uint32_t indexSector = Little32(header_, FirstIndexSectorAt);
    const std::uint32_t indexCount =
        std::min(Little32(header_, IndexSectorCountAt), MaxIndexSectors);
    for (std::uint32_t step = 0;; ++step) {
      if (step >= indexCount) {
        problem_ = "the allocation table's index is cut short";
        return false;
      }
      if (!ReadSector(source, indexSector, indexSector_)) return false;
      if (skip < perSector - 1) {
        tableSector = Little32(indexSector_, std::size_t{4} * skip);
        break;
      }
      skip -= perSector - 1;
      indexSector = Little32(indexSector_, std::size_t{4} * (perSector - 1));
    }
  }
  if (tableSector != tableSectorNumber_) {
    if (!ReadSector(source, tableSector, tableSector_)) return false;
    tableSectorNumber_ = tableSector;
  }
  next = Little32(tableSector_, std::size_t{4} * (sector % perSector));
  return true;
}

bool CompoundDirectory::Read(ByteSource& source) {
  names_.clear();
  nameEnds_.clear();
  nameStorage_.clear();
  places_.clear();
  links_.clear();
  topLevel_.clear();
  rootFirst_ = false;
  rootClassId_.clear();
  problem_.clear();
  tableSectorNumber_ = 0xFFFFFFFF;
  const std::string_view head = source.Head();
  if (!head.starts_with(Signature)) return false;
  length_ = source.Length();
  if (length_ < HeaderLength) return false;
  if (head.size() >= HeaderLength) {
    header_.assign(head.substr(0, HeaderLength));
  } else {
    header_.resize(HeaderLength);
    source.ReadAt(0, {header_.data(), header_.size()});
  }
  const std::uint16_t shift = Little16(header_, SectorShiftAt);
  if (shift != 9 && shift != 12) {
    problem_ = "the sector size is neither 512 nor 4096 bytes";
    return true;
  }
  sectorSize_ = std::size_t{1} << shift;

  std::vector<std::uint32_t> visited;
  std::uint32_t sector = Little32(header_, FirstDirectorySectorAt);
  while (sector != EndOfChain && visited.size() < MaxDirectorySectors) {
    if (std::find(visited.begin(), visited.end(), sector) != visited.end()) {
      problem_ = "the directory's sector chain loops";
      break;
    }
    visited.push_back(sector);
    if (!ReadSector(source, sector, sector_)) break;
    for (std::size_t at = 0; at + EntryLength <= sector_.size(); at += EntryLength) {
      const std::string_view entry = std::string_view(sector_).substr(at, EntryLength);
      if (entry[KindAt] == 0) continue;
      if (visited.size() == 1 && at == 0 && entry[KindAt] == RootKind) {
        rootClassId_.assign(entry.substr(ClassIdAt, 16));
        rootFirst_ = true;
      }
      const std::size_t units = std::min<std::size_t>(Little16(entry, NameLengthAt), 64) / 2;
      for (std::size_t unit = 0; unit < units; ++unit) {
        const std::uint16_t c = Little16(entry, 2 * unit);
        if (c == 0) break;
        nameStorage_.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      }
      nameEnds_.push_back(nameStorage_.size());
      links_.push_back({static_cast<std::uint32_t>(
                            (visited.size() - 1) * (sectorSize_ / EntryLength) + at / EntryLength),
                        Little32(entry, LeftSiblingAt), Little32(entry, RightSiblingAt),
                        Little32(entry, ChildAt)});
      places_.push_back({Little32(entry, StartSectorAt), sectorSize_ == 512
                                                             ? Little32(entry, StreamLengthAt)
                                                             : Little64(entry, StreamLengthAt)});
    }
    if (!NextSector(source, sector, sector)) break;
  }
  // The names point into their storage once it has stopped growing.
  std::size_t begin = 0;
  for (std::size_t end : nameEnds_) {
    names_.emplace_back(nameStorage_.data() + begin, end - begin);
    begin = end;
  }
  MarkTopLevel();
  return true;
}

bool CompoundDirectory::ReadStreamStart(ByteSource& source, std::size_t entry,
                                        std::span<char> into) {
  if (entry >= places_.size() || header_.size() < HeaderLength || into.size() > MiniSectorLength)
    return false;
  const StreamPlace& place = places_[entry];
  if (place.Length < into.size() || place.Start > HighestSector) return false;
  std::uint64_t offset = (static_cast<std::uint64_t>(place.Start) + 1) * sectorSize_;
  if (place.Length < Little32(header_, MiniStreamCutoffAt)) {
    // The mini stream's 64-byte sectors lie in the root's stream, itself a
    // chain of the file's sectors: its sector that holds this one is found
    // by following the chain.
    if (!rootFirst_) return false;
    const std::uint64_t at = std::uint64_t{place.Start} * MiniSectorLength;
    if (at + into.size() > places_.front().Length) return false;
    std::uint32_t sector = places_.front().Start;
    const std::uint64_t steps = at / sectorSize_;
    if (steps >= MaxDirectorySectors) return false;
    for (std::uint64_t step = 0; step < steps; ++step)
      if (sector > HighestSector || !NextSector(source, sector, sector)) return false;
    if (sector > HighestSector) return false;
    offset = (std::uint64_t{sector} + 1) * sectorSize_ + at % sectorSize_;
  }
  if (offset + into.size() > length_) return false;
  const std::string_view head = source.Head();
  if (offset + into.size() <= head.size())
    head.copy(into.data(), into.size(), offset);
  else
    source.ReadAt(offset, into);
  return true;
}

bool CompoundDirectory::AtTop(std::size_t entry) const {
  return topLevel_.empty() || (entry < topLevel_.size() && topLevel_[entry]);
}

void CompoundDirectory::MarkTopLevel() {
  if (!rootFirst_ || links_.empty()) return;
  // Each entry's place in Names() by its number in the directory.
  constexpr std::uint32_t NoEntry = 0xFFFFFFFF;
  std::uint32_t highest = 0;
  for (const Links& links : links_) highest = std::max(highest, links.Id);
  std::vector<std::uint32_t> placeOf(std::size_t{highest} + 1, NoEntry);
  for (std::size_t i = 0; i < links_.size(); ++i)
    placeOf[links_[i].Id] = static_cast<std::uint32_t>(i);
  // The root's children: its child and that one's siblings, each once. A
  // link back to the root, or to no entry read, ends its branch.
  std::vector<bool> top(links_.size(), false);
  std::vector<std::uint32_t> pending{links_[0].Child};
  bool any = false;
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    if (id == 0 || id > highest || placeOf[id] == NoEntry || top[placeOf[id]]) continue;
    const std::uint32_t place = placeOf[id];
    top[place] = true;
    any = true;
    pending.push_back(links_[place].Left);
    pending.push_back(links_[place].Right);
  }
  // A tree that could not be followed leaves every entry counted as on top.
  if (any) topLevel_ = std::move(top);
}

}  // namespace tarvolin::container
