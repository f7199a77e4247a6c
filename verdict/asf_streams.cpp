#include "verdict/asf_streams.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvolin::verdict {

namespace {

using namespace std::string_view_literals;

// GUIDs as ASF stores them: the first three fields little-endian.
constexpr std::string_view HeaderObject =
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv;
constexpr std::string_view StreamProperties =
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65"sv;
constexpr std::string_view AudioMedia =
    "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B"sv;
// Video and command (script) streams, which an extended stream's
// properties may name too.
constexpr std::array<std::string_view, 2> OtherMedia{
    "\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B"sv,
    "\xC0\xCF\xDA\x59\xE6\x59\xD0\x11\xA3\xAC\x00\xA0\xC9\x03\x48\xF6"sv,
};
constexpr std::size_t GuidSize = 16;
constexpr std::size_t ObjectHeaderSize = 24;  // a GUID and a 64-bit size
constexpr std::size_t HeaderObjectSize = 30;  // and a count and two reserved bytes

}  // namespace

bool HoldsAudioOnlyAsf(const ByteView& bytes) {
  if (bytes.Byte(0) != 0x30 || !bytes.Starts(0, HeaderObject)) return false;
  const std::uint64_t headerEnd = bytes.LittleEndian(GuidSize, 8);
  if (headerEnd < HeaderObjectSize || headerEnd > bytes.Size()) return false;
  const std::string_view header = bytes.Bytes().substr(0, static_cast<std::size_t>(headerEnd));
  for (const std::string_view other : OtherMedia) {
    if (header.find(other) != std::string_view::npos) return false;
  }
  unsigned audio = 0;
  std::uint64_t at = HeaderObjectSize;
  while (at < headerEnd) {
    const auto offset = static_cast<std::size_t>(at);
    const std::uint64_t size = bytes.LittleEndian(offset + GuidSize, 8);
    if (size < ObjectHeaderSize || size > headerEnd - at) return false;
    if (bytes.Starts(offset, StreamProperties)) {
      if (!bytes.Starts(offset + ObjectHeaderSize, AudioMedia)) return false;
      ++audio;
    }
    at += size;
  }
  return audio > 0;
}

}  // namespace tarvolin::verdict
