#include "verdict/netcdf_header.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::uint64_t DimensionTag = 0x0A;  // NC_DIMENSION

}  // namespace

bool HoldsNetcdfHeader(const ByteView& bytes) {
  if (!bytes.Starts(0, "CDF")) return false;
  const unsigned version = bytes.Byte(3);
  if (version != 1 && version != 2 && version != 5) return false;
  // Version 5 counts in 64 bits.
  const std::size_t word = version == 5 ? 8 : 4;
  const std::size_t list = 4 + word;
  if (!bytes.Has(list, 4 + word)) return false;
  const std::uint64_t tag = bytes.BigEndian(list, 4);
  const std::uint64_t count = bytes.BigEndian(list + 4, word);
  return (tag == DimensionTag && count > 0) || (tag == 0 && count == 0);
}

}  // namespace tarvolin::verdict
