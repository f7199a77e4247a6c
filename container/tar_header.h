#pragma once

#include <cstddef>
#include <string_view>

namespace tarvolin::container {

// Head starts with a tar header: one with the POSIX or GNU magic at 257, or
// an old one whose checksum holds.
bool IsTarHeader(std::string_view head);

// The bytes a tar header's first fields take: name and mode.
inline constexpr std::size_t TarModeEnd = 108;

// Head (at least TarModeEnd bytes) may start a tar header: its mode field
// holds octal digits, padded by spaces or NULs, as every writer's does. A
// cheap look before a compressed stream is decoded to a whole block.
bool MayStartTarHeader(std::string_view head);

}  // namespace tarvolin::container
