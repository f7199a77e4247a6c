#pragma once

#include <cstdint>
#include <string>

namespace tarvolin::scan {

// How the progress line and the report write numbers for people.

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t number);

// A count of bytes of at least 1 KiB in the largest binary unit that keeps
// a number of at least 1, with one decimal: "150.5 KiB", "2.0 GiB".
std::string InBinaryUnits(std::uint64_t bytes);

}  // namespace tarvolin::scan
