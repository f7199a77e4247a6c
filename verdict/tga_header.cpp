#include "verdict/tga_header.h"

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

namespace {

constexpr std::size_t HeaderSize = 18;

bool IsImageType(unsigned type) {
  return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

bool IsEntrySize(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

bool HoldsTgaHeader(std::string_view head) {
  const ByteView bytes(head, std::nullopt);
  if (!bytes.Has(0, HeaderSize)) return false;
  const unsigned colourMap = bytes.Byte(1);
  const unsigned imageType = bytes.Byte(2);
  if (colourMap > 1 || !IsImageType(imageType)) return false;
  // The colour map's first entry, its length and its entries' size.
  const std::uint64_t mapLength = bytes.LittleEndian(5, 2);
  const unsigned entrySize = bytes.Byte(7);
  if (colourMap == 0 && (bytes.LittleEndian(3, 2) != 0 || mapLength != 0 || entrySize != 0))
    return false;
  if (colourMap == 1 && (mapLength == 0 || !IsEntrySize(entrySize))) return false;
  const unsigned depth = bytes.Byte(16);
  return bytes.LittleEndian(12, 2) > 0 && bytes.LittleEndian(14, 2) > 0 &&
         (depth == 8 || IsEntrySize(depth)) && (bytes.Byte(17) & 0xC0) == 0;
}

}  // namespace tarvolin::verdict
