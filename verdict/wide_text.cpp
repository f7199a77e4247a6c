#include "verdict/wide_text.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

enum class Encoding : std::uint8_t { Utf16Little, Utf16Big, Utf32Little, Utf32Big };

// A character text has: not a control but tab, line feed, form feed and
// carriage return, nor DEL, C1 controls or a noncharacter.
bool IsTextCharacter(std::uint32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\f' || c == '\r';
  if (c >= 0x7F && c < 0xA0) return false;
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

unsigned Unit16(std::string_view bytes, std::size_t at, bool little) {
  const unsigned first = static_cast<unsigned char>(bytes[at]);
  const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
  return little ? (second << 8 | first) : (first << 8 | second);
}

bool DecodesAsText(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::Utf32Little || encoding == Encoding::Utf32Big) {
    const bool little = encoding == Encoding::Utf32Little;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      std::uint32_t c = 0;
      for (std::size_t i = 0; i < 4; ++i)
        c = c << 8 | static_cast<unsigned char>(bytes[at + (little ? 3 - i : i)]);
      if (!IsTextCharacter(c)) return false;
    }
    return true;
  }
  const bool little = encoding == Encoding::Utf16Little;
  for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
    const std::uint32_t unit = Unit16(bytes, at, little);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate cut off at the end of the head stands.
      if (at + 4 > bytes.size()) return true;
      const std::uint32_t low = Unit16(bytes, at + 2, little);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      at += 2;
      continue;
    }
    if (!IsTextCharacter(unit)) return false;
  }
  return true;
}

constexpr std::size_t FewestUnmarkedCharacters = 16;

}  // namespace

bool HoldsWideText(std::string_view head) {
  using namespace std::string_view_literals;
  if (head.size() < 4) return false;
  const auto first = static_cast<unsigned char>(head[0]);
  if (first == 0xFF || first == 0xFE || first == 0x00) {
    if (head.starts_with("\xFF\xFE\x00\x00"sv))
      return head.size() > 4 && DecodesAsText(head.substr(4), Encoding::Utf32Little);
    if (head.starts_with("\x00\x00\xFE\xFF"sv))
      return head.size() > 4 && DecodesAsText(head.substr(4), Encoding::Utf32Big);
    if (head.starts_with("\xFF\xFE"sv)) return DecodesAsText(head.substr(2), Encoding::Utf16Little);
    if (head.starts_with("\xFE\xFF"sv)) return DecodesAsText(head.substr(2), Encoding::Utf16Big);
  }
  // No mark: ASCII characters with a NUL byte after each (little-endian) or
  // before it (big-endian), to begin with.
  if (head.size() < 2 * FewestUnmarkedCharacters) return false;
  const bool little = head[1] == '\0' && head[0] != '\0';
  const bool big = head[0] == '\0' && head[1] != '\0';
  if (!little && !big) return false;
  for (std::size_t at = 0; at < 2 * FewestUnmarkedCharacters; at += 2) {
    const unsigned unit = Unit16(head, at, little);
    if (unit >= 0x80 || !IsTextCharacter(unit)) return false;
  }
  return DecodesAsText(head, little ? Encoding::Utf16Little : Encoding::Utf16Big);
}

}  // namespace tarvolin::verdict
