#include "verdict/hdf5_superblock.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvolin::verdict {

namespace {

constexpr std::string_view Signature = "\x89HDF\r\n\x1A\n";
// A user block is 0 or 512 bytes or a power of two above them.
constexpr std::array<std::size_t, 4> Places{0, 512, 1024, 2048};
constexpr unsigned LastVersion = 3;

bool IsAddressSize(unsigned size) {
  return size == 2 || size == 4 || size == 8 || size == 16 || size == 32;
}

bool HoldsSuperblockAt(const ByteView& bytes, std::size_t at) {
  const std::size_t fields = at + Signature.size();
  if (!bytes.Starts(at, Signature) || !bytes.Has(fields, 8) || !bytes.FitsFile(fields + 8))
    return false;
  const unsigned version = bytes.Byte(fields);
  if (version > LastVersion) return false;
  // Versions 0 and 1 give the versions of three other parts and a reserved
  // byte first, all 0 still.
  if (version <= 1) {
    for (std::size_t i = 1; i <= 4; ++i) {
      if (bytes.Byte(fields + i) != 0) return false;
    }
    return IsAddressSize(bytes.Byte(fields + 5)) && IsAddressSize(bytes.Byte(fields + 6));
  }
  return IsAddressSize(bytes.Byte(fields + 1)) && IsAddressSize(bytes.Byte(fields + 2));
}

}  // namespace

bool HoldsHdf5Superblock(const ByteView& bytes) {
  // The signature's first byte alone keeps the check cheap for other files.
  for (const std::size_t at : Places) {
    if (bytes.Byte(at) == 0x89 && HoldsSuperblockAt(bytes, at)) return true;
  }
  return false;
}

}  // namespace tarvolin::verdict
