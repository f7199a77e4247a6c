#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvolin::scan {

// A time as ISO 8601 in UTC, "2001-02-03T04:05:06Z", for years 0 to 9999.
using UtcText = std::array<char, 20>;

// Seconds since 1970 as UtcText, by the days-from-civil arithmetic of the
// proleptic Gregorian calendar (no table, no locale, no lock); false for a
// year outside 0 to 9999.
bool FormatUtc(std::int64_t seconds, UtcText& text);

inline std::string_view View(const UtcText& text) { return {text.data(), text.size()}; }

}  // namespace tarvolin::scan
