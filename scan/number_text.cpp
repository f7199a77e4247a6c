#include "scan/number_text.h"

#include <array>
#include <cstdio>

namespace tarvolin::scan {

std::string Grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string InBinaryUnits(std::uint64_t bytes) {
  static constexpr std::array<const char*, 5> Units = {"KiB", "MiB", "GiB", "TiB", "PiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < Units.size()) {
    value /= 1024;
    ++unit;
  }
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f %s", value, Units[unit]);
  return text.data();
}

}  // namespace tarvolin::scan
