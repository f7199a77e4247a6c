#pragma once

#include <string_view>

namespace tarvolin::container {

// Head starts with a tar header: one with the POSIX or GNU magic at 257, or
// an old one whose checksum holds.
bool IsTarHeader(std::string_view head);

}  // namespace tarvolin::container
