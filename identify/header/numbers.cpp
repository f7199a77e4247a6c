#include "identify/header/numbers.h"

#include <cstdint>
#include <stdexcept>

namespace tarvolin::header {

namespace {

constexpr std::size_t SignificantDigits = 15;
constexpr unsigned LargestExponent = 500;  // 2^500 has 151 digits

// Decimal digits of 2^exponent, least significant first. A double would round
// 2^50 and above before the digits are chosen, so the digits are exact.
struct Digits {
  std::array<std::uint8_t, 152> LowFirst{};
  std::size_t Count = 0;
};

Digits DecimalDigitsOfPowerOfTwo(unsigned exponent) {
  Digits digits;
  digits.LowFirst[0] = 1;
  digits.Count = 1;
  for (unsigned i = 0; i < exponent; ++i) {
    unsigned carry = 0;
    for (std::size_t k = 0; k < digits.Count; ++k) {
      const unsigned doubled = 2U * digits.LowFirst[k] + carry;
      digits.LowFirst[k] = static_cast<std::uint8_t>(doubled % 10U);
      carry = doubled / 10U;
    }
    if (carry != 0) digits.LowFirst[digits.Count++] = static_cast<std::uint8_t>(carry);
  }
  return digits;
}

void Put(NumberText& text, char c) { text.Characters[text.Size++] = c; }

}  // namespace

NumberText PowerOfTwoText(unsigned exponent) {
  if (exponent > LargestExponent) throw std::out_of_range("exponent too large");
  const Digits digits = DecimalDigitsOfPowerOfTwo(exponent);
  NumberText text;
  // Most significant first: digit i is LowFirst[Count - 1 - i].
  const auto digit = [&](std::size_t i) { return digits.LowFirst[digits.Count - 1 - i]; };
  if (digits.Count <= SignificantDigits) {
    for (std::size_t i = 0; i < digits.Count; ++i) Put(text, static_cast<char>('0' + digit(i)));
    return text;
  }

  std::size_t decimalExponent = digits.Count - 1;
  std::array<std::uint8_t, SignificantDigits> mantissa{};
  for (std::size_t i = 0; i < SignificantDigits; ++i) mantissa[i] = digit(i);
  if (digit(SignificantDigits) >= 5) {
    std::size_t i = SignificantDigits;
    while (i > 0 && mantissa[i - 1] == 9) mantissa[--i] = 0;
    if (i > 0) {
      ++mantissa[i - 1];
    } else {
      // 9.99...95 and up carries into a new leading digit.
      mantissa[0] = 1;
      ++decimalExponent;
    }
  }
  std::size_t kept = SignificantDigits;
  while (kept > 1 && mantissa[kept - 1] == 0) --kept;

  Put(text, static_cast<char>('0' + mantissa[0]));
  if (kept > 1) {
    Put(text, '.');
    for (std::size_t i = 1; i < kept; ++i) Put(text, static_cast<char>('0' + mantissa[i]));
  }
  // At least two exponent digits: E+15, E+76, E+100.
  Put(text, 'E');
  Put(text, '+');
  if (decimalExponent >= 100) Put(text, static_cast<char>('0' + decimalExponent / 100));
  Put(text, static_cast<char>('0' + decimalExponent / 10 % 10));
  Put(text, static_cast<char>('0' + decimalExponent % 10));
  return text;
}

}  // namespace tarvolin::header
