#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolin {

// What NextCodePoint gives for a byte that starts no well-formed sequence.
inline constexpr char32_t InvalidCodePoint = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at Text[i], advancing i; InvalidCodePoint for a
// byte that does not start a well-formed, shortest-form sequence (only i + 1
// consumed).
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return InvalidCodePoint;
  }
  if (text.size() - i < length) {
    ++i;
    return InvalidCodePoint;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return InvalidCodePoint;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return InvalidCodePoint;
  }
  i += length;
  return cp;
}

// The C0 and C1 controls and DEL, which a terminal acts on.
constexpr bool IsControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The embeddings, overrides and isolates that reorder the text around them
// on screen, so that a name can look like another one.
constexpr bool IsBidiControl(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// UTF-8 text made safe to show, on a terminal or in a window, in a form that
// decodes back to exactly its bytes: the controls, the bidirectional
// embeddings, overrides and isolates, and bytes that are not valid UTF-8
// become \xNN, one for each of their bytes, and a backslash becomes \\.
// Everything else stays as it is.
inline void AppendTerminalSafe(std::string& out, std::string_view text) {
  constexpr char HexDigits[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F && text[plain] != '\\')
      ++plain;
    out.append(text, i, plain - i);
    i = plain;
    if (i == text.size()) break;
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(text, i);
    if (cp == '\\') {
      out += "\\\\";
    } else if (cp == InvalidCodePoint || IsControlCharacter(cp) || IsBidiControl(cp)) {
      // The bytes as they were, so that the text decodes back to them.
      for (std::size_t k = start; k < i; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        out += "\\x";
        out += HexDigits[byte >> 4];
        out += HexDigits[byte & 0xF];
      }
    } else {
      out.append(text, start, i - start);
    }
  }
}

inline std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTerminalSafe(out, text);
  return out;
}

}  // namespace tarvolin
