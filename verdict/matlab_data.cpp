#include "verdict/matlab_data.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::size_t VersionOffset = 124;
constexpr std::size_t OrderOffset = 126;

}  // namespace

bool HoldsMatlabData(const ByteView& bytes) {
  if (!bytes.Starts(0, "MATLAB ") || !bytes.Has(0, OrderOffset + 2)) return false;
  const bool little = bytes.Starts(OrderOffset, "IM");
  if (!little && !bytes.Starts(OrderOffset, "MI")) return false;
  // 0100 for level 5, 0200 for 7.3.
  const std::uint64_t version =
      little ? bytes.LittleEndian(VersionOffset, 2) : bytes.BigEndian(VersionOffset, 2);
  return version == 0x0100 || version == 0x0200;
}

}  // namespace tarvolin::verdict
