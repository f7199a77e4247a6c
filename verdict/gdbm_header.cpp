#include "verdict/gdbm_header.h"

#include <array>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

struct GdbmMagic {
  std::uint32_t Number;
  unsigned OffsetSize;  // 0: either, as the oldest writers wrote their own
};

constexpr std::array<GdbmMagic, 5> GdbmMagics{{
    {0x13579ACE, 0},  // the original format
    {0x13579ACD, 4},  // 32-bit offsets
    {0x13579ACF, 8},  // 64-bit offsets
    {0x13579AD0, 4},  // 32-bit offsets, with the count of syncs
    {0x13579AD1, 8},  // 64-bit offsets, with the count of syncs
}};

// The header after the magic: block size, the directory's offset, its size
// in bytes and in bits (two to the bits offsets), a bucket's size.
bool HeaderHolds(const ByteView& bytes, bool little, unsigned offsetSize) {
  const auto number = [&](std::size_t at, std::size_t count) {
    return little ? bytes.LittleEndian(at, count) : bytes.BigEndian(at, count);
  };
  const std::uint64_t block = number(4, 4);
  const std::uint64_t directory = number(8, offsetSize);
  const std::size_t after = 8 + offsetSize;
  const std::uint64_t directorySize = number(after, 4);
  const std::uint64_t bits = number(after + 4, 4);
  const std::uint64_t bucket = number(after + 8, 4);
  if (!bytes.Has(0, after + 12) || block < 128 || block > (std::uint64_t{1} << 30) || bits > 30 ||
      bucket == 0 || bucket > block)
    return false;
  return directorySize == (std::uint64_t{1} << bits) * offsetSize && directory >= after + 12 &&
         bytes.FitsFile(directory + directorySize);
}

}  // namespace

bool HoldsGdbmHeader(const ByteView& bytes) {
  const auto first = static_cast<std::uint32_t>(bytes.BigEndian(0, 4));
  for (const GdbmMagic& magic : GdbmMagics) {
    for (const bool little : {false, true}) {
      const std::uint32_t stored = little ? __builtin_bswap32(magic.Number) : magic.Number;
      if (first != stored) continue;
      if (magic.OffsetSize != 0) return HeaderHolds(bytes, little, magic.OffsetSize);
      return HeaderHolds(bytes, little, 4) || HeaderHolds(bytes, little, 8);
    }
  }
  return false;
}

}  // namespace tarvolin::verdict
