#include "container/tar_walk.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "container/tar_header.h"

namespace tarvolin::container {

namespace {

// The fields of a header block, from POSIX ustar.
constexpr std::uint64_t BlockLength = 512;
constexpr std::size_t NameAt = 0;
constexpr std::size_t NameLength = 100;
constexpr std::size_t SizeAt = 124;
constexpr std::size_t SizeLength = 12;
constexpr std::size_t TypeAt = 156;
constexpr std::size_t MagicAt = 257;
constexpr std::size_t PrefixAt = 345;
constexpr std::size_t PrefixLength = 155;
// Long names and pax records longer than this are not read.
constexpr std::uint64_t MostSpecialBytes = 1 << 20;

// A NUL-ended field.
std::string_view Field(std::string_view block, std::size_t at, std::size_t length) {
  const std::string_view field = block.substr(at, length);
  return field.substr(0, std::min(field.find('\0'), field.size()));
}

// The size field: octal digits (after spaces, ended by a space or NUL), or,
// with its first bit set, a big-endian base-256 number. False for anything
// else, or a negative number.
bool ReadSize(std::string_view field, std::uint64_t& size) {
  size = 0;
  const auto first = static_cast<unsigned char>(field[0]);
  if (first & 0x80) {
    if (first & 0x40) return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
      const auto byte = static_cast<unsigned char>(i == 0 ? first & 0x3F : field[i]);
      if (size >> 56 != 0) return false;
      size = size << 8 | byte;
    }
    return true;
  }
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '7'; ++at) {
    if (size >> 61 != 0) return false;
    size = size * 8 + static_cast<std::uint64_t>(field[at] - '0');
  }
  return at == field.size() || field[at] == ' ' || field[at] == '\0';
}

// The value of "path" in pax records, each "LENGTH KEY=VALUE\n"; empty when
// there is none.
std::string PaxPath(std::string_view records) {
  std::string path;
  while (!records.empty()) {
    std::size_t length = 0;
    std::size_t at = 0;
    while (at < records.size() && records[at] >= '0' && records[at] <= '9' &&
           length < records.size())
      length = length * 10 + static_cast<std::size_t>(records[at++] - '0');
    if (at == 0 || at >= records.size() || records[at] != ' ' || length <= at + 1 ||
        length > records.size())
      break;
    const std::string_view record = records.substr(at + 1, length - at - 2);
    if (record.starts_with("path=")) path.assign(record.substr(5));
    records.remove_prefix(length);
  }
  return path;
}

}  // namespace

void WalkTarHeaders(ByteSource& source, const std::function<bool(const TarEntry&)>& take) {
  const std::uint64_t length = source.Length();
  std::string block(BlockLength, '\0');
  std::string special;
  std::string longName;
  std::string paxName;
  std::uint64_t at = 0;
  while (at <= length && BlockLength <= length - at) {
    source.ReadAt(at, {block.data(), block.size()});
    if (std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; })) return;
    if (!IsTarHeader(block)) return;
    TarEntry entry;
    entry.HeaderOffset = at;
    entry.DataOffset = at + BlockLength;
    entry.Type = block[TypeAt] == '\0' ? '0' : block[TypeAt];
    if (!ReadSize(std::string_view(block).substr(SizeAt, SizeLength), entry.Size)) return;
    const std::uint64_t blocks = entry.Size / BlockLength + (entry.Size % BlockLength != 0);
    // A directory's size is no data of its own.
    const std::uint64_t data = entry.Type == '5' ? 0 : blocks * BlockLength;
    if (data > length - entry.DataOffset) return;
    at = entry.DataOffset + data;

    switch (entry.Type) {
      case 'L':
      case 'x':
        if (entry.Size > MostSpecialBytes) return;
        special.resize(static_cast<std::size_t>(entry.Size));
        source.ReadAt(entry.DataOffset, {special.data(), special.size()});
        if (entry.Type == 'L') {
          longName.assign(special.substr(0, std::min(special.find('\0'), special.size())));
        } else {
          paxName = PaxPath(special);
        }
        continue;
      case 'g':
      case 'K':
        continue;
      case 'S':
        return;
      default:
        break;
    }
    if (!longName.empty()) {
      entry.Name = std::move(longName);
    } else if (!paxName.empty()) {
      entry.Name = std::move(paxName);
    } else {
      const std::string_view prefix = Field(block, PrefixAt, PrefixLength);
      if (block.compare(MagicAt, 6, std::string_view("ustar\0", 6)) == 0 && !prefix.empty()) {
        entry.Name.assign(prefix);
        entry.Name += '/';
      }
      entry.Name += Field(block, NameAt, NameLength);
    }
    longName.clear();
    paxName.clear();
    if (!take(entry)) return;
  }
}

}  // namespace tarvolin::container
