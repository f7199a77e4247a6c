#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvolin::container {

// Little-endian numbers at Offset in Bytes, which the caller has checked to
// hold them.
inline std::uint16_t Little16(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

inline std::uint32_t Little32(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(Little16(bytes, offset)) |
         static_cast<std::uint32_t>(Little16(bytes, offset + 2)) << 16;
}

inline std::uint64_t Little64(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint64_t>(Little32(bytes, offset)) |
         static_cast<std::uint64_t>(Little32(bytes, offset + 4)) << 32;
}

}  // namespace tarvolin::container
