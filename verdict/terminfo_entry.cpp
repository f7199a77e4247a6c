#include "verdict/terminfo_entry.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr unsigned LegacyMagic = 0432;
constexpr unsigned WideNumbersMagic = 01036;  // numbers of 32 bits, not 16
// Larger counts than any terminal's description holds.
constexpr std::uint64_t MostNameBytes = 4096;
constexpr std::uint64_t MostBooleans = 512;
constexpr std::uint64_t MostNumbers = 512;
constexpr std::uint64_t MostStrings = 4096;

}  // namespace

bool HoldsTerminfoEntry(const ByteView& bytes) {
  const auto magic = static_cast<unsigned>(bytes.LittleEndian(0, 2));
  if ((magic != LegacyMagic && magic != WideNumbersMagic) || !bytes.Has(0, 12)) return false;
  const std::uint64_t names = bytes.LittleEndian(2, 2);
  const std::uint64_t booleans = bytes.LittleEndian(4, 2);
  const std::uint64_t numbers = bytes.LittleEndian(6, 2);
  const std::uint64_t strings = bytes.LittleEndian(8, 2);
  const std::uint64_t table = bytes.LittleEndian(10, 2);
  if (names < 2 || names > MostNameBytes || booleans > MostBooleans || numbers > MostNumbers ||
      strings > MostStrings || !bytes.Has(12, static_cast<std::size_t>(names)))
    return false;
  // "xterm|xterm-debian|X11 terminal emulator", ended by a NUL.
  const std::size_t end = 12 + static_cast<std::size_t>(names) - 1;
  if (bytes.Byte(end) != 0) return false;
  for (std::size_t at = 12; at < end; ++at) {
    if (bytes.Byte(at) < 0x20 || bytes.Byte(at) > 0x7E) return false;
  }
  // The numbers start at an even offset.
  std::uint64_t length = 12 + names + booleans;
  length += length % 2;
  length += numbers * (magic == WideNumbersMagic ? 4 : 2) + strings * 2 + table;
  return bytes.FitsFile(length);
}

}  // namespace tarvolin::verdict
