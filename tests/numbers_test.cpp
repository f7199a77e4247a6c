#include "identify/header/numbers.h"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>

namespace tarvolin::header {
namespace {

struct PowerCase {
  unsigned Exponent;
  const char* Text;
};

// Expected texts worked out from the exact powers of two.
constexpr PowerCase PowerCases[] = {
    {0, "1"},
    {1, "2"},
    {8, "256"},
    {24, "16777216"},
    {32, "4294967296"},
    {49, "562949953421312"},  // the last power below 10^15, still whole
    {50, "1.12589990684262E+15"},
    {51, "2.25179981368525E+15"},  // 2251799813685248 rounds up
    {52, "4.5035996273705E+15"},   // 4503599627370496 carries into a zero, dropped
    {53, "9.00719925474099E+15"},
    {60, "1.15292150460685E+18"},
    {64, "1.84467440737096E+19"},  // beyond what a 64-bit shift can hold
    {100, "1.26765060022823E+30"},
    {128, "3.40282366920938E+38"},
    {133, "1.088903574147E+40"},  // 10889035741470030: two trailing zeros dropped
    {200, "1.60693804425899E+60"},
    {254, "2.8948022309329E+76"},
    {255, "5.78960446186581E+76"},
    {333, "1.74980057982641E+100"},  // beyond any byte: the exponent takes three digits
};

TEST(PowerOfTwoText, PrintsExactTextsForChosenExponents) {
  for (const PowerCase& c : PowerCases) {
    SCOPED_TRACE("2 to the " + std::to_string(c.Exponent));
    EXPECT_EQ(PowerOfTwoText(c.Exponent).View(), c.Text);
  }
}

// The text of 2^Exponent worked out from its exact decimal digits, by
// doubling, rounding the 16th digit half up (a power of two never ends in
// 5 followed by zeros, so no tie arises).
std::string ExactPowerOfTwoText(unsigned exponent) {
  std::string digits = "1";  // most significant first
  for (unsigned i = 0; i < exponent; ++i) {
    int carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
      const int doubled = 2 * (*d - '0') + carry;
      *d = static_cast<char>('0' + doubled % 10);
      carry = doubled / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), '1');
  }
  if (digits.size() <= 15) return digits;
  std::size_t exponent10 = digits.size() - 1;
  std::string mantissa = digits.substr(0, 15);
  if (digits[15] >= '5') {
    std::size_t i = mantissa.size();
    while (i > 0 && mantissa[i - 1] == '9') mantissa[--i] = '0';
    if (i > 0) {
      ++mantissa[i - 1];
    } else {
      mantissa.insert(mantissa.begin(), '1');
      mantissa.pop_back();
      ++exponent10;
    }
  }
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (mantissa.size() > 1) mantissa.insert(1, ".");
  return mantissa + "E+" + std::to_string(exponent10);  // 15 and up: two digits or more
}

// Every exponent a header byte can give, and on to 500: the exact text.
TEST(PowerOfTwoText, EveryExponentPrintsTheExactPowerRounded) {
  for (unsigned exponent = 0; exponent <= 500; ++exponent) {
    SCOPED_TRACE("2 to the " + std::to_string(exponent));
    EXPECT_EQ(PowerOfTwoText(exponent).View(), ExactPowerOfTwoText(exponent));
  }
  EXPECT_THROW(PowerOfTwoText(501), std::out_of_range);
}

// A locale with a decimal comma, as a German system has, must not leak into
// the colour lines.
struct CommaDecimalPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(PowerOfTwoText, IgnoresAGlobalLocaleWithDecimalComma) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
  const std::string big(PowerOfTwoText(50).View());
  const std::string whole(PowerOfTwoText(24).View());
  std::locale::global(previous);
  EXPECT_EQ(big, "1.12589990684262E+15");
  EXPECT_EQ(whole, "16777216");
}

}  // namespace
}  // namespace tarvolin::header
