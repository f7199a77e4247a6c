#include "identify/header/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <locale>
#include <regex>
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

// Every exponent a header byte can give: the right form, and a value within
// the rounding of 15 significant digits.
TEST(PowerOfTwoText, EveryByteExponentHasTheShownFormAndValue) {
  const std::regex whole("[1-9][0-9]{0,14}");
  const std::regex scientific("[1-9](\\.[0-9]{0,13}[1-9])?E\\+[0-9]{2,}");
  for (unsigned exponent = 0; exponent <= 255; ++exponent) {
    SCOPED_TRACE("2 to the " + std::to_string(exponent));
    const std::string text(PowerOfTwoText(exponent).View());
    EXPECT_TRUE(std::regex_match(text, exponent < 50 ? whole : scientific)) << text;
    double value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    const double exact = std::ldexp(1.0, static_cast<int>(exponent));
    EXPECT_LE(std::fabs(value - exact) / exact, 5.0000001e-15) << text;
  }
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
