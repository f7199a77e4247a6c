#pragma once

namespace tarvolin {

// Case folding of A to Z alone. Signatures, endings, names and patterns are
// compared without regard to the case of ASCII letters, whatever the bytes
// above 7F stand for in the character set at hand.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace tarvolin
