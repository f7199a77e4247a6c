#include "verdict/python_bytecode.h"

#include <cstddef>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

// CPython's magic numbers: 2.0 to 2.7 lie between 50823 and 62211, 3.0 on
// from 3000.
constexpr std::uint64_t FirstTwoMagic = 50823;
constexpr std::uint64_t LastTwoMagic = 62211;
constexpr std::uint64_t FirstMagic = 3000;  // 3.0
constexpr std::uint64_t LastMagic = 3999;
constexpr std::uint64_t FirstWithSize = 3190;   // 3.3: the source's size
constexpr std::uint64_t FirstWithFlags = 3390;  // 3.7
// The module's code object as marshal writes it: "c", from 3.4 on with its
// flag for references set.
constexpr unsigned CodeObject = 'c';
constexpr unsigned CodeObjectWithReference = 'c' | 0x80;

}  // namespace

bool HoldsPythonBytecode(const ByteView& bytes) {
  // "\r\n" first: it turns nearly every other file away at once.
  if (bytes.Byte(2) != '\r' || bytes.Byte(3) != '\n') return false;
  const std::uint64_t magic = bytes.LittleEndian(0, 2);
  const bool two = magic >= FirstTwoMagic && magic <= LastTwoMagic;
  if (!two && (magic < FirstMagic || magic > LastMagic)) return false;
  // The magic and the source's time, then its size, then the flags first.
  std::size_t header = 8;
  if (!two && magic >= FirstWithSize) header = 12;
  if (!two && magic >= FirstWithFlags) {
    header = 16;
    const std::uint64_t flags = bytes.LittleEndian(4, 4);
    if (flags != 0 && flags != 1 && flags != 3) return false;
  }
  const unsigned code = bytes.Byte(header);
  return bytes.Has(0, header + 1) && (code == CodeObject || code == CodeObjectWithReference);
}

}  // namespace tarvolin::verdict
