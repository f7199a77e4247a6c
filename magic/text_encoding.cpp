#include "magic/text_encoding.h"

#include <array>
#include <cstdint>

namespace tarvolin::magic {

namespace {

// What each byte is in text: never text, ASCII text (the printable
// characters, BEL to CR, ESC, and NEL, which EBCDIC text turns into), a
// letter of ISO 8859 (A0 to FF), or one of other 8-bit sets (80 to 9F).
enum class Kind : std::uint8_t { Binary, Ascii, Latin1, Extended };

constexpr std::array<Kind, 256> MakeKinds() {
  std::array<Kind, 256> kinds{};
  for (unsigned b = 0x07; b <= 0x0D; ++b) kinds[b] = Kind::Ascii;
  kinds[0x1B] = Kind::Ascii;
  for (unsigned b = 0x20; b <= 0x7E; ++b) kinds[b] = Kind::Ascii;
  for (unsigned b = 0x80; b <= 0x9F; ++b) kinds[b] = Kind::Extended;
  kinds[0x85] = Kind::Ascii;
  for (unsigned b = 0xA0; b <= 0xFF; ++b) kinds[b] = Kind::Latin1;
  return kinds;
}
constexpr std::array<Kind, 256> Kinds = MakeKinds();

Kind KindOf(char c) { return Kinds[static_cast<unsigned char>(c)]; }
Kind KindOf(std::uint32_t c) { return c < 256 ? Kinds[c] : Kind::Latin1; }

// Every byte of Text is of kind Most or a lesser one.
bool AllUpTo(std::string_view text, Kind most) {
  for (char c : text) {
    const Kind kind = KindOf(c);
    if (kind == Kind::Binary || kind > most) return false;
  }
  return true;
}

// Text in UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), its ASCII part text; false too when it is ASCII alone.
bool LooksUtf8(std::string_view text) {
  bool multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (KindOf(text[i]) != Kind::Ascii) return false;
      ++i;
      continue;
    }
    // The number of bytes that follow, and the range of the first of them.
    std::size_t following = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      following = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      following = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= following; ++k) {
      if (i + k == text.size()) return false;  // cut short, as file(1) takes it
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    multibyte = true;
    i += following + 1;
  }
  return multibyte;
}

// UTF-16 or UTF-32 after its byte order mark, every character of it text.
bool LooksWide(std::string_view text, std::size_t width, bool bigEndian) {
  if (text.size() < 2 * width) return false;
  for (std::size_t i = width; i + width <= text.size(); i += width) {
    std::uint32_t c = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const std::size_t at = bigEndian ? i + k : i + width - 1 - k;
      c = c << 8 | static_cast<unsigned char>(text[at]);
    }
    if (c < 0x80 && KindOf(c) != Kind::Ascii) return false;
    if (c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return false;
  }
  return true;
}

// EBCDIC (code page 037) as Latin-1, for the test of text after it.
constexpr std::array<unsigned char, 256> EbcdicToLatin1 = {
    0x00, 0x01, 0x02, 0x03, 0x9C, 0x09, 0x86, 0x7F, 0x97, 0x8D, 0x8E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x9D, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8F, 0x1C, 0x1D, 0x1E, 0x1F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0A, 0x17, 0x1B, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x05, 0x06, 0x07,
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9A, 0x9B, 0x14, 0x15, 0x9E, 0x1A,
    0x20, 0xA0, 0xE2, 0xE4, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7, 0xF1, 0xA2, 0x2E, 0x3C, 0x28, 0x2B, 0x7C,
    0x26, 0xE9, 0xEA, 0xEB, 0xE8, 0xED, 0xEE, 0xEF, 0xEC, 0xDF, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0xAC,
    0x2D, 0x2F, 0xC2, 0xC4, 0xC0, 0xC1, 0xC3, 0xC5, 0xC7, 0xD1, 0xA6, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0xF8, 0xC9, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0xD8, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xAB, 0xBB, 0xF0, 0xFD, 0xFE, 0xB1,
    0xB0, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xAA, 0xBA, 0xE6, 0xB8, 0xC6, 0xA4,
    0xB5, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xA1, 0xBF, 0xD0, 0xDD, 0xDE, 0xAE,
    0x5E, 0xA3, 0xA5, 0xB7, 0xA9, 0xA7, 0xB6, 0xBC, 0xBD, 0xBE, 0x5B, 0x5D, 0xAF, 0xA8, 0xB4, 0xD7,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xAD, 0xF4, 0xF6, 0xF2, 0xF3, 0xF5,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xB9, 0xFB, 0xFC, 0xF9, 0xFA, 0xFF,
    0x5C, 0xF7, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xB2, 0xD4, 0xD6, 0xD2, 0xD3, 0xD5,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xB3, 0xDB, 0xDC, 0xD9, 0xDA, 0x9F,
};

bool LooksEbcdic(std::string_view text) {
  for (char c : text) {
    const Kind kind = Kinds[EbcdicToLatin1[static_cast<unsigned char>(c)]];
    if (kind != Kind::Ascii && kind != Kind::Latin1) return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.starts_with(start); }

}  // namespace

std::string_view TextEncoding(std::string_view bytes) {
  if (bytes.size() > TextEncodingLength) bytes = bytes.substr(0, TextEncodingLength);
  if (bytes.empty()) return "binary";
  // UTF-7 is ASCII, told by the form of its byte order mark.
  if (AllUpTo(bytes, Kind::Ascii)) {
    for (std::string_view mark : {"+/v8", "+/v9", "+/v+", "+/v/"})
      if (StartsWith(bytes, mark)) return "utf-7";
    return "us-ascii";
  }
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    const std::string_view rest = bytes.substr(3);
    if (AllUpTo(rest, Kind::Ascii) || LooksUtf8(rest)) return "utf-8";
  }
  if (LooksUtf8(bytes)) return "utf-8";
  if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)) && LooksWide(bytes, 4, false))
    return "utf-32le";
  if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)) && LooksWide(bytes, 4, true))
    return "utf-32be";
  if (StartsWith(bytes, "\xFF\xFE") && LooksWide(bytes, 2, false)) return "utf-16le";
  if (StartsWith(bytes, "\xFE\xFF") && LooksWide(bytes, 2, true)) return "utf-16be";
  if (AllUpTo(bytes, Kind::Latin1)) return "iso-8859-1";
  if (AllUpTo(bytes, Kind::Extended)) return "unknown-8bit";
  if (LooksEbcdic(bytes)) return "ebcdic";
  return "binary";
}

}  // namespace tarvolin::magic
