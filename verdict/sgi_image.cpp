#include "verdict/sgi_image.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::uint64_t Magic = 474;
constexpr std::size_t HeaderSize = 512;

}  // namespace

bool HoldsSgiImage(const ByteView& bytes) {
  if (bytes.BigEndian(0, 2) != Magic || !bytes.Has(0, 12)) return false;
  const unsigned storage = bytes.Byte(2);
  const unsigned channelBytes = bytes.Byte(3);
  const std::uint64_t dimensions = bytes.BigEndian(4, 2);
  const std::uint64_t width = bytes.BigEndian(6, 2);
  const std::uint64_t height = bytes.BigEndian(8, 2);
  const std::uint64_t channels = bytes.BigEndian(10, 2);
  // A picture of one dimension is a row; of two, one channel.
  return storage <= 1 && (channelBytes == 1 || channelBytes == 2) && dimensions >= 1 &&
         dimensions <= 3 && width > 0 && (dimensions == 1 || height > 0) &&
         (dimensions < 3 || (channels >= 1 && channels <= 16)) && bytes.FitsFile(HeaderSize + 1);
}

}  // namespace tarvolin::verdict
