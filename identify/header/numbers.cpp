#include "identify/header/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tarvolin::header {

namespace {

constexpr unsigned LargestExponent = 500;

}  // namespace

NumberText PowerOfTwoText(unsigned exponent) {
  if (exponent > LargestExponent) throw std::out_of_range("exponent too large");
  // Every power of two is exact in a double, and to_chars rounds that exact
  // value to 15 significant digits, ignoring the locale. Its general form is
  // the one shown, but with a small "e".
  NumberText text;
  char* const first = text.Characters.data();
  const auto written =
      std::to_chars(first, first + text.Characters.size(),
                    std::ldexp(1.0, static_cast<int>(exponent)), std::chars_format::general, 15);
  text.Size = static_cast<std::size_t>(written.ptr - first);
  std::replace(first, written.ptr, 'e', 'E');
  return text;
}

}  // namespace tarvolin::header
