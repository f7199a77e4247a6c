#include "container/zip_directory.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

#include "container/little_endian.h"

namespace tarvolin::container {

namespace {

// The fixed parts of the records, from the ZIP application note.
constexpr std::string_view EndSignature{"PK\x05\x06", 4};
constexpr std::size_t EndLength = 22;
constexpr std::string_view Zip64LocatorSignature{"PK\x06\x07", 4};
constexpr std::size_t Zip64LocatorLength = 20;
constexpr std::string_view Zip64EndSignature{"PK\x06\x06", 4};
constexpr std::size_t Zip64EndLength = 56;
constexpr std::string_view EntrySignature{"PK\x01\x02", 4};
constexpr std::size_t EntryLength = 46;
constexpr std::string_view LocalSignature{"PK\x03\x04", 4};
constexpr std::size_t LocalLength = 30;
// The end record and its comment of up to 65,535 bytes.
constexpr std::size_t LongestEnd = EndLength + 0xFFFF;
// Most files end in the record without a comment, after a directory of a few
// hundred bytes: one read this long usually serves both.
constexpr std::size_t FirstTailRead = 8192;

// Reads Count bytes at Offset into Into, taken from Held (the bytes at
// HeldOffset) when it holds them all.
void ReadRange(ByteSource& source, std::string_view held, std::uint64_t heldOffset,
               std::uint64_t offset, std::size_t count, std::string& into) {
  if (offset >= heldOffset && offset - heldOffset <= held.size() &&
      count <= held.size() - (offset - heldOffset)) {
    into.assign(held.substr(offset - heldOffset, count));
    return;
  }
  // What the head holds is taken from it, and only the rest read.
  const std::string_view head = source.Head();
  const std::size_t fromHead =
      offset < head.size() ? std::min<std::size_t>(count, head.size() - offset) : 0;
  into.resize(count);
  if (fromHead > 0) head.copy(into.data(), fromHead, offset);
  if (fromHead < count)
    source.ReadAt(offset + fromHead, {into.data() + fromHead, count - fromHead});
}

// The position of the end record in Tail, which ends the file; npos if none.
std::size_t FindEndRecord(std::string_view tail) {
  if (tail.size() < EndLength) return std::string_view::npos;
  for (std::size_t at = tail.size() - EndLength + 1; at-- > 0;) {
    if (tail.compare(at, 4, EndSignature) != 0) continue;
    // The comment must fit in what follows; some writers leave bytes after it.
    if (at + EndLength + Little16(tail, at + 20) <= tail.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

ZipDirectory::ZipDirectory() = default;

ZipDirectory::~ZipDirectory() {
  if (inflater_) {
    inflateEnd(inflater_);
    delete inflater_;
  }
}

bool ZipDirectory::Read(ByteSource& source) {
  entries_.clear();
  problem_.clear();
  if (!FindEnd(source)) return false;
  ReadEntries(source);
  CheckExtents();
  return true;
}

bool ZipDirectory::FindEnd(ByteSource& source) {
  length_ = source.Length();
  if (length_ < EndLength) return false;
  std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(length_, FirstTailRead));
  ReadRange(source, {}, 0, length_ - tailSize, tailSize, tail_);
  std::size_t at = FindEndRecord(tail_);
  if (at == std::string_view::npos && length_ > tailSize) {
    tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(length_, LongestEnd));
    ReadRange(source, {}, 0, length_ - tailSize, tailSize, tail_);
    at = FindEndRecord(tail_);
  }
  if (at == std::string_view::npos) return false;
  tailOffset_ = length_ - tailSize;
  endOffset_ = tailOffset_ + at;
  entryCount_ = Little16(tail_, at + 10);
  directorySize_ = Little32(tail_, at + 12);
  directoryOffset_ = Little32(tail_, at + 16);

  // Counts and places too large for the record are in the ZIP64 end record,
  // which a locator just before this one points at.
  const bool zip64 =
      entryCount_ == 0xFFFF || directorySize_ == 0xFFFFFFFF || directoryOffset_ == 0xFFFFFFFF;
  if (zip64 && endOffset_ >= Zip64LocatorLength) {
    std::string locator;
    ReadRange(source, tail_, tailOffset_, endOffset_ - Zip64LocatorLength, Zip64LocatorLength,
              locator);
    if (locator.starts_with(Zip64LocatorSignature)) {
      // The record must lie before the locator: compared by subtraction, so
      // that no offset near 2^64 wraps around into the file.
      const std::uint64_t recordOffset = Little64(locator, 8);
      const std::uint64_t locatorOffset = endOffset_ - Zip64LocatorLength;
      if (recordOffset <= locatorOffset && Zip64EndLength <= locatorOffset - recordOffset) {
        std::string record;
        ReadRange(source, tail_, tailOffset_, recordOffset, Zip64EndLength, record);
        if (record.starts_with(Zip64EndSignature)) {
          entryCount_ = Little64(record, 32);
          directorySize_ = Little64(record, 40);
          directoryOffset_ = Little64(record, 48);
          endOffset_ = recordOffset;
        }
      }
    }
  }
  return true;
}

void ZipDirectory::ReadEntries(ByteSource& source) {
  directory_.clear();
  if (directorySize_ > endOffset_ || directoryOffset_ > endOffset_ - directorySize_) {
    problem_ = "the central directory lies outside the file";
    return;
  }
  // A file with data in front (a self-extracting program) has its directory
  // later than the record says; the offsets of its entries are then off by
  // as much, and are moved with it.
  const std::uint64_t start = endOffset_ - directorySize_;
  shift_ = start - directoryOffset_;
  directoryOffset_ = start;
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(directorySize_, MaxDirectoryBytes));
  ReadRange(source, tail_, tailOffset_, start, size, directory_);

  const std::string_view bytes = directory_;
  std::size_t at = 0;
  while (at + EntryLength <= bytes.size() && entries_.size() < entryCount_) {
    if (bytes.compare(at, 4, EntrySignature) != 0) {
      problem_ = "a central directory entry is damaged";
      return;
    }
    Entry entry;
    entry.Method = Little16(bytes, at + 10);
    entry.CompressedSize = Little32(bytes, at + 20);
    entry.UncompressedSize = Little32(bytes, at + 24);
    const std::size_t nameLength = Little16(bytes, at + 28);
    const std::size_t extraLength = Little16(bytes, at + 30);
    const std::size_t commentLength = Little16(bytes, at + 32);
    entry.LocalHeaderOffset = Little32(bytes, at + 42);
    const std::size_t next = at + EntryLength + nameLength + extraLength + commentLength;
    // An entry cut off by the end of what was read ends the list; the read
    // stops there on purpose when the directory is longer than it.
    if (next > bytes.size()) break;
    entry.Name = bytes.substr(at + EntryLength, nameLength);

    // The ZIP64 extra field holds, in this order, the values too large for
    // the entry's own fields.
    std::string_view extra = bytes.substr(at + EntryLength + nameLength, extraLength);
    while (extra.size() >= 4) {
      const std::size_t id = Little16(extra, 0);
      const std::size_t length = std::min<std::size_t>(Little16(extra, 2), extra.size() - 4);
      if (id == 0x0001) {
        std::string_view values = extra.substr(4, length);
        for (std::uint64_t* field :
             {&entry.UncompressedSize, &entry.CompressedSize, &entry.LocalHeaderOffset}) {
          if (*field != 0xFFFFFFFF || values.size() < 8) continue;
          *field = Little64(values, 0);
          values.remove_prefix(8);
        }
      }
      extra.remove_prefix(4 + length);
    }
    entry.LocalHeaderOffset += shift_;
    entries_.push_back(entry);
    at = next;
  }
}

void ZipDirectory::CheckExtents() {
  if (!problem_.empty()) return;
  // Where each entry's local header and data lie. The local header's name
  // and extra field may be longer than the directory's but not shorter, so
  // these are the least each entry takes up.
  extents_.clear();
  for (const Entry& entry : entries_) {
    const std::uint64_t begin = entry.LocalHeaderOffset;
    if (begin >= directoryOffset_) {
      problem_ = "an entry points into the central directory or past it";
      return;
    }
    const std::uint64_t end = begin + LocalLength + entry.Name.size() + entry.CompressedSize;
    if (entry.CompressedSize > directoryOffset_ || end > directoryOffset_) {
      problem_ = "an entry runs into the central directory";
      return;
    }
    extents_.emplace_back(begin, end);
  }
  std::sort(extents_.begin(), extents_.end());
  for (std::size_t i = 1; i < extents_.size(); ++i) {
    if (extents_[i].first < extents_[i - 1].second) {
      problem_ = "entries overlap";
      return;
    }
  }
}

bool ZipDirectory::ReadEntry(ByteSource& source, const Entry& entry, std::string& into,
                             std::size_t maxBytes, bool (*enough)(std::string_view)) const {
  into.clear();
  if (entry.LocalHeaderOffset > length_ || LocalLength > length_ - entry.LocalHeaderOffset)
    return false;
  std::string local;
  ReadRange(source, tail_, tailOffset_, entry.LocalHeaderOffset, LocalLength, local);
  if (!local.starts_with(LocalSignature)) return false;
  const std::uint64_t dataOffset =
      entry.LocalHeaderOffset + LocalLength + Little16(local, 26) + Little16(local, 28);
  if (dataOffset > length_ || entry.CompressedSize > length_ - dataOffset) return false;

  if (entry.Method == 0) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(entry.CompressedSize, maxBytes));
    ReadRange(source, tail_, tailOffset_, dataOffset, count, into);
    return true;
  }
  if (entry.Method != 8) return false;

  // Deflated: the compressed bytes are read up to the same bound, and
  // inflated no further than MaxBytes.
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(entry.CompressedSize, MaxEntryBytes));
  ReadRange(source, tail_, tailOffset_, dataOffset, count, compressed_);
  if (!inflater_) {
    inflater_ = new z_stream{};
    if (inflateInit2(inflater_, -MAX_WBITS) != Z_OK) {
      delete inflater_;
      inflater_ = nullptr;
      return false;
    }
  } else if (inflateReset(inflater_) != Z_OK) {
    return false;
  }
  z_stream& stream = *inflater_;
  into.resize(
      std::min<std::uint64_t>(maxBytes, std::max<std::uint64_t>(entry.UncompressedSize, 1)));
  stream.next_in = reinterpret_cast<Bytef*>(compressed_.data());
  stream.avail_in = static_cast<uInt>(compressed_.size());
  // With Enough, a kilobyte at a time, until it is satisfied.
  constexpr std::size_t Step = 1024;
  int status = Z_OK;
  std::size_t produced = 0;
  while (status == Z_OK && produced < maxBytes) {
    if (produced == into.size()) into.resize(std::min(maxBytes, into.size() * 2));
    const std::size_t room = into.size() - produced;
    stream.next_out = reinterpret_cast<Bytef*>(into.data() + produced);
    stream.avail_out = static_cast<uInt>(enough ? std::min(room, Step) : room);
    const uInt offered = stream.avail_out;
    status = inflate(&stream, Z_NO_FLUSH);
    produced += offered - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    if (enough && enough(std::string_view(into).substr(0, produced))) {
      into.resize(produced);
      return true;
    }
  }
  into.resize(produced);
  return status == Z_STREAM_END || produced == maxBytes;
}

}  // namespace tarvolin::container
