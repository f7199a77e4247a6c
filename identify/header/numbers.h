#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvolin::header {

// A number as a header line shows it, held without the heap.
struct NumberText {
  std::array<char, 24> Characters{};
  std::size_t Size = 0;
  std::string_view View() const { return {Characters.data(), Size}; }
};

// 2 to the power Exponent as shown in a colour line: a whole number below
// 10^15 ("16777216"); from there on a mantissa of at most 15 significant
// digits, rounded to nearest, without trailing zeros, then "E+" and an
// exponent of at least two digits ("1.12589990684262E+15"). Exact for every
// exponent a header byte can give (0 to 255) and beyond, to 500, whatever the
// locale.
NumberText PowerOfTwoText(unsigned exponent);

}  // namespace tarvolin::header
