#include "verdict/icc_profile.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr std::size_t TagEntrySize = 12;  // signature, offset, size

}  // namespace

bool HoldsIccProfile(const ByteView& bytes) {
  if (!bytes.Starts(36, "acsp")) return false;
  const std::uint64_t size = bytes.BigEndian(0, 4);
  const unsigned major = bytes.Byte(8);
  if ((major != 2 && major != 4 && major != 5) || size < HeaderSize + 4 || !bytes.FitsFile(size))
    return false;
  // The tag table follows the header, where the head holds it.
  if (!bytes.Has(HeaderSize, 4)) return true;
  const std::uint64_t tags = bytes.BigEndian(HeaderSize, 4);
  return HeaderSize + 4 + tags * TagEntrySize <= size;
}

}  // namespace tarvolin::verdict
