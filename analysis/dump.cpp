#include "analysis/dump.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvolin {

namespace {

// The one character that stands in for each control byte in the dump.
constexpr char ControlStandIn = '\x9D';

// Each byte's three characters and one to spare, made once, so that each is
// written in one four-byte store that the next one partly overwrites.
void WriteHexTextByBytes(const unsigned char* bytes, std::size_t count, char* next) {
  static constexpr auto pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 4>, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
      table[b] = {digits[b >> 4], digits[b & 0x0F], ' ', ' '};
    return table;
  }();
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(next, pairs[bytes[i]].data(), 4);
    next += 3;
  }
}

#if defined(__x86_64__)
// Eight digit pairs (high, low) make 24 characters "HL HL ...": the first 16,
// then 8. Each pair moves to its place; an index of -1 gives a zero byte,
// which the mask of spaces then fills.
__attribute__((target("ssse3"))) void WriteEightPairs(__m128i pairs, char* at) {
  const __m128i front = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m128i frontSpaces =
      _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
  const __m128i back =
      _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i backSpaces = _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   _mm_or_si128(_mm_shuffle_epi8(pairs, front), frontSpaces));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16),
                   _mm_or_si128(_mm_shuffle_epi8(pairs, back), backSpaces));
}

// Sixteen bytes a step: each half-byte's digit looked up sixteen at a time
// (pshufb) and the digits paired. Returns how many bytes it wrote out.
__attribute__((target("ssse3"))) std::size_t WriteHexTextBySixteens(const unsigned char* bytes,
                                                                    std::size_t count, char* next) {
  const __m128i digits =
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
  const __m128i halfByte = _mm_set1_epi8(0x0F);
  std::size_t done = 0;
  for (; count - done >= 16; done += 16, next += 48) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
    const __m128i high =
        _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(sixteen, 4), halfByte));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(sixteen, halfByte));
    WriteEightPairs(_mm_unpacklo_epi8(high, low), next);
    WriteEightPairs(_mm_unpackhi_epi8(high, low), next + 24);
  }
  return done;
}
#endif

}  // namespace

void WriteHexText(std::string_view bytes, std::string& hex) {
  hex.resize(3 * bytes.size() + 1);
  const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
  char* next = hex.data();
  std::size_t done = 0;
#if defined(__x86_64__)
  static const bool bySixteens = __builtin_cpu_supports("ssse3") != 0;
  if (bySixteens) done = WriteHexTextBySixteens(from, bytes.size(), next);
#endif
  WriteHexTextByBytes(from + done, bytes.size() - done, next + 3 * done);
  hex.resize(3 * bytes.size());
}

std::string HexTextOf(std::string_view bytes) {
  std::string hex;
  WriteHexText(bytes, hex);
  return hex;
}

void WritePrintableText(std::string_view sampleText, PrintableChars& printableText) {
  printableText.fill(ControlStandIn);
  const std::size_t count = std::min(sampleText.size(), printableText.size());
  for (std::size_t i = 0; i < count; ++i) {
    const char c = sampleText[i];
    printableText[i] = static_cast<unsigned char>(c) < 0x20 ? ControlStandIn : c;
  }
}

void WriteDumpRow(std::string_view hexText, std::string_view printableText, int row,
                  DumpRowText& line) {
  const auto r = static_cast<std::size_t>(row);
  char* next = line.data();
  const auto put = [&](std::string_view piece) {
    next = std::copy(piece.begin(), piece.end(), next);
  };
  // The labels are the decimal 10 x r, which read as the rows' hex offsets.
  const char label[2] = {static_cast<char>('0' + row), '0'};
  put({label, 2});
  put(": ");
  put(hexText.substr(48 * r, 23));
  put("|");
  put(hexText.substr(48 * r + 24, 23));
  put("| ");
  put(printableText.substr(16 * r, 16));
}

}  // namespace tarvolin
