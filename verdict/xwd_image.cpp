#include "verdict/xwd_image.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::uint64_t FileVersion = 7;
constexpr std::size_t FieldsSize = 100;  // 25 words before the window's name

bool IsUnit(std::uint64_t bits) { return bits == 8 || bits == 16 || bits == 32; }

}  // namespace

bool HoldsXwdImage(const ByteView& bytes) {
  if (bytes.BigEndian(4, 4) != FileVersion || !bytes.Has(0, FieldsSize)) return false;
  const auto field = [&](std::size_t index) { return bytes.BigEndian(4 * index, 4); };
  const std::uint64_t headerSize = field(0);
  const std::uint64_t bitsPerPixel = field(11);
  if (headerSize < FieldsSize || headerSize > 4096 || !bytes.FitsFile(headerSize)) return false;
  // Pixmap format (bitmap, XY, Z), depth, width, height, byte order, bitmap
  // unit, bit order, pad, bits per pixel.
  if (field(2) > 2 || field(3) == 0 || field(3) > 32 || field(4) == 0 || field(5) == 0 ||
      field(7) > 1 || !IsUnit(field(8)) || field(9) > 1 || !IsUnit(field(10)) ||
      bitsPerPixel == 0 || bitsPerPixel > 32)
    return false;
  // The window's name, ended by a NUL, where the head holds the header.
  if (!bytes.Has(0, static_cast<std::size_t>(headerSize))) return true;
  return headerSize == FieldsSize || bytes.Byte(static_cast<std::size_t>(headerSize) - 1) == 0;
}

}  // namespace tarvolin::verdict
