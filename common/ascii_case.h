#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolin {

// Case folding of A to Z alone. Signatures, endings, names and patterns are
// compared without regard to the case of ASCII letters, whatever the bytes
// above 7F stand for in the character set at hand.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Text with A to Z in small letters, every other byte as it was.
inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// Whether Text, in any case of A to Z, is Lower, which is written in small
// letters (an ending or a name of a table).
constexpr bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace tarvolin
