#include "analysis/dump.h"

#include <algorithm>
#include <cstring>

namespace tarvolin {

namespace {

// The one character that stands in for each control byte in the dump.
constexpr char ControlStandIn = '\x9D';

}  // namespace

void WriteHexText(std::string_view bytes, std::string& hex) {
  // Each byte's three characters and one to spare, made once, so that each
  // is written in one four-byte store that the next one partly overwrites.
  static constexpr auto pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 4>, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
      table[b] = {digits[b >> 4], digits[b & 0x0F], ' ', ' '};
    return table;
  }();
  hex.resize(3 * bytes.size() + 1);
  char* next = hex.data();
  for (char c : bytes) {
    std::memcpy(next, pairs[static_cast<unsigned char>(c)].data(), 4);
    next += 3;
  }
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
