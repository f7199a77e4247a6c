#include "analysis/charset.h"

namespace tarvolin {

namespace {

constexpr std::array<char32_t, 256> MakeWindows1252() {
  std::array<char32_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = b;  // Latin-1 everywhere else
  // 80 to 9F differ from Latin-1; 81, 8D, 8F, 90 and 9D keep their own value.
  constexpr char32_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (unsigned i = 0; i < 32; ++i) table[0x80 + i] = high[i];
  return table;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

constexpr std::array<char32_t, 256> Windows1252 = MakeWindows1252();

std::string DecodeWindows1252(std::string_view bytes) {
  // Each byte's UTF-8 form, one to three bytes, made once.
  static const std::array<std::string, 256> utf8 = [] {
    std::array<std::string, 256> table;
    for (unsigned b = 0; b < 256; ++b) AppendUtf8(table[b], Windows1252[b]);
    return table;
  }();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) out += utf8[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace tarvolin
