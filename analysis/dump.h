#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvolin {

// The first 128 bytes are shown as eight rows of sixteen bytes, each row
//   "10: 48 65 6C 6C 6F 2C 20 77|6F 72 6C 64 21 20 31 32| Hello, world! 12"
// 69 characters: a two-character label, the two halves of hex pairs, and the
// bytes as characters, with bytes below 20 shown as the character 9D.
inline constexpr int DumpRows = 8;
inline constexpr std::size_t DumpRowLength = 69;
using DumpRowText = std::array<char, DumpRowLength>;

// The ruler shown over the dump: character i stands over character i + 4 of
// every row, each digit over the first hex digit of its byte.
inline constexpr std::string_view DumpRuler =
    "0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF";

// Three characters ("4D ") for each byte, written over Hex.
void WriteHexText(std::string_view bytes, std::string& hex);
std::string HexTextOf(std::string_view bytes);

// The sample as the dump's character column shows it, written over
// PrintableText: each byte below 20 becomes the character 9D, every other byte
// stands as itself.
inline constexpr std::size_t DumpedBytes = std::size_t{16} * DumpRows;
using PrintableChars = std::array<char, DumpedBytes>;
void WritePrintableText(std::string_view sampleText, PrintableChars& printableText);

// Row 0 to 7 of the dump, from the hex text and the printable text of a
// 128-byte sample, written in place.
void WriteDumpRow(std::string_view hexText, std::string_view printableText, int row,
                  DumpRowText& line);

}  // namespace tarvolin
