#include "verdict/python_bytecode.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::uint64_t FirstMagic = 3000;  // 3.0
constexpr std::uint64_t LastMagic = 3999;
constexpr std::uint64_t FirstWithFlags = 3390;  // 3.7

}  // namespace

bool HoldsPythonBytecode(const ByteView& bytes) {
  const std::uint64_t magic = bytes.LittleEndian(0, 2);
  if (magic < FirstMagic || magic > LastMagic || !bytes.Starts(2, "\r\n") || !bytes.Has(0, 16))
    return false;
  const std::uint64_t flags = bytes.LittleEndian(4, 4);
  return magic < FirstWithFlags || flags == 0 || flags == 1 || flags == 3;
}

}  // namespace tarvolin::verdict
