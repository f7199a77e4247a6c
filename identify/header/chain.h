#pragma once

// The building blocks of the header chain: the tests a row makes, the row
// itself, and the helpers its detail decoders use. The rows live in ordered
// tables (signatures_a_to_l.cpp, signatures_m_to_z.cpp, content_guesses.cpp);
// IdentifyHeader tries them in that order and the first match decides.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "common/ascii_case.h"
#include "identify/header/context.h"
#include "identify/header/format.h"

namespace tarvolin::header {

enum class ProbeKind : std::uint8_t {
  // Compares HexText, so bytes match exactly, letters in their case.
  Bytes,
  // Compares the sample; the letters A to Z match either case.
  Text,
};

// One comparison at a fixed offset. A probe whose range reaches past the end
// of the text it reads does not hold.
struct Probe {
  ProbeKind Kind;
  std::size_t Offset;
  std::string_view Pattern;
};

// The most bytes a probe compares.
inline constexpr std::size_t MaxPatternBytes = 16;

// The value of a digit as the hex text writes it (0 to 9, A to F), or -1 for
// any other character, lower-case letters included.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether Hex is what the hex text holds: upper-case hex pairs separated by
// single spaces, "4D 5A", at least one pair and at most MaxPatternBytes.
constexpr bool IsBytePattern(std::string_view hex) {
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (i % 3 == 2 ? hex[i] != ' ' : HexDigitValue(hex[i]) < 0) return false;
  }
  return hex.size() % 3 == 2 && hex.size() <= 3 * MaxPatternBytes - 1;
}

// Whether Text can be a text probe's pattern: one to MaxPatternBytes characters.
constexpr bool IsTextPattern(std::string_view text) {
  return !text.empty() && text.size() <= MaxPatternBytes;
}

// How many bytes Pattern stands for: one a pair in a byte pattern.
constexpr std::size_t PatternLength(const Probe& probe) {
  return probe.Kind == ProbeKind::Text ? probe.Pattern.size() : (probe.Pattern.size() + 1) / 3;
}

// Byte I of Probe's pattern: the character of a text pattern, the value of
// the pair "4D" of a byte pattern.
constexpr unsigned char PatternByte(const Probe& probe, std::size_t i) {
  if (probe.Kind == ProbeKind::Text) return static_cast<unsigned char>(probe.Pattern[i]);
  return static_cast<unsigned char>(16 * HexDigitValue(probe.Pattern[3 * i]) +
                                    HexDigitValue(probe.Pattern[3 * i + 1]));
}

// bytes "4D 5A" at Offset. Evaluated while compiling, so a pattern that could
// never match the hex text (odd digits, lower case, two spaces) or is too long
// fails to compile.
consteval Probe Bytes(std::size_t offset, std::string_view hex) {
  if (!IsBytePattern(hex)) {
    throw "a byte pattern is one to sixteen upper-case hex pairs with single spaces";
  }
  return {ProbeKind::Bytes, offset, hex};
}

// text "%!PS" at Offset, case-blind for A to Z.
consteval Probe Text(std::size_t offset, std::string_view text) {
  if (!IsTextPattern(text)) throw "a text pattern has one to sixteen characters";
  return {ProbeKind::Text, offset, text};
}

// A test no probe can express (byte values compared as numbers, a search of
// the whole sample).
using Condition = bool (*)(const HeaderState&);

// A row's test: probes that must all hold ("and") or of which one is enough
// ("or"), or a condition. Written with && and ||, as a format reference would.
struct Test {
  static constexpr std::size_t MaxProbes = 4;
  enum class Combination : std::uint8_t { Single, All, Any };

  std::array<Probe, MaxProbes> Probes{};
  std::size_t Count = 0;
  Combination How = Combination::Single;
  Condition Custom = nullptr;

  // Not explicit: in a table, a probe or a condition alone is a row's test.
  constexpr Test() = default;
  constexpr Test(Probe probe) : Probes{probe}, Count(1) {}
  constexpr Test(Condition condition) : Custom(condition) {}

  constexpr Test With(Probe probe, Combination how) const {
    // A row either needs all its probes or any one of them, never a mixture;
    // a table row that breaks this fails to compile.
    if (Custom != nullptr || Count == MaxProbes || (How != Combination::Single && How != how)) {
      throw "a test joins at most four probes, all with && or all with ||";
    }
    Test joined = *this;
    joined.Probes[joined.Count++] = probe;
    joined.How = how;
    return joined;
  }
};

constexpr Test operator&&(Test test, Probe probe) {
  return test.With(probe, Test::Combination::All);
}
constexpr Test operator&&(Probe left, Probe right) { return Test(left) && right; }
constexpr Test operator||(Test test, Probe probe) {
  return test.With(probe, Test::Combination::Any);
}
constexpr Test operator||(Probe left, Probe right) { return Test(left) || right; }

// What a row does beyond its fixed lines: reads more of the file, computes
// lines from header fields. Runs after the fixed lines are appended.
using Decoder = void (*)(HeaderContext&);

struct Row {
  // When the row holds.
  Test When;
  // Fixed lines appended to the header lines, in order, before the decoder runs.
  std::array<std::string_view, 5> Lines{};
  // Computed lines and further reads; null for rows of fixed lines only.
  Decoder Then = nullptr;
  // What the verdict is; an empty Id for the guesses that close the chain,
  // and for the DOS header's row, whose decoder names the format it finds.
  Format Is{};
};

// A table is written in runs, each led by the decoder its first row needs (a
// function cannot stand inside an array's initializer); Join lays the runs end
// to end, in the order given, into one table.
template <std::size_t... Sizes>
constexpr std::array<Row, (Sizes + ...)> Join(const Row (&... runs)[Sizes]) {
  std::array<Row, (Sizes + ...)> rows{};
  auto next = rows.begin();
  ((next = std::copy(std::begin(runs), std::end(runs), next)), ...);
  return rows;
}

// Whether every sample on which Later holds makes Earlier hold too: both at
// one offset, Earlier's pattern the same as the start of Later's, in its case
// or, for a text probe, in either case. A probe of bytes never covers a text
// probe, whose letters may come in the other case.
constexpr bool Covers(const Probe& earlier, const Probe& later) {
  if (earlier.Offset != later.Offset) return false;
  if (earlier.Kind == ProbeKind::Bytes && later.Kind == ProbeKind::Text) return false;
  if (PatternLength(later) < PatternLength(earlier)) return false;
  const bool caseBlind = earlier.Kind == ProbeKind::Text;
  for (std::size_t i = 0; i < PatternLength(earlier); ++i) {
    const unsigned char a = PatternByte(earlier, i);
    const unsigned char b = PatternByte(later, i);
    if (caseBlind ? LowerAscii(static_cast<char>(a)) != LowerAscii(static_cast<char>(b)) : a != b)
      return false;
  }
  return true;
}

// Whether Row can never match because Earlier, a row of a single probe tried
// before it, holds on every sample Row's test holds on.
constexpr bool Shadows(const Row& earlier, const Row& row) {
  const Test& first = earlier.When;
  const Test& test = row.When;
  if (first.Custom != nullptr || first.Count != 1 || test.Custom != nullptr) return false;
  const auto covered = [&](std::size_t i) { return Covers(first.Probes[0], test.Probes[i]); };
  if (test.How == Test::Combination::Any) {
    for (std::size_t i = 0; i < test.Count; ++i) {
      if (!covered(i)) return false;
    }
    return test.Count > 0;
  }
  for (std::size_t i = 0; i < test.Count; ++i) {
    if (covered(i)) return true;
  }
  return false;
}

// Whether every row of Rows can match, given the rows tried before them
// (Before) and the earlier rows of Rows itself.
constexpr bool NoRowShadowed(std::span<const Row> rows, std::span<const Row> before = {}) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const Row& earlier : before) {
      if (Shadows(earlier, rows[i])) return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (Shadows(rows[j], rows[i])) return false;
    }
  }
  return true;
}

bool Holds(const Probe& probe, const HeaderState& state);
bool Holds(const Test& test, const HeaderState& state);

// Helpers for decoders. Offsets are 0-based into the given text; a position
// past its end reads as byte 00.
unsigned ByteAt(std::string_view text, std::size_t offset);
// Two-byte little-endian number, 0 to 65535.
unsigned WordAt(std::string_view text, std::size_t offset);
// Count characters from Offset, as they stand; fewer when the text ends first.
std::string_view CharactersAt(std::string_view text, std::size_t offset, std::size_t count);
// Case-blind (A to Z) comparison of the text at Offset with Literal.
bool TextAt(std::string_view text, std::size_t offset, std::string_view literal);
void AppendHeaderLine(HeaderContext& run, std::string_view line);

// The three stretches of the chain, in the order they are tried.
std::span<const Row> SignaturesAToL();
std::span<const Row> SignaturesMToZ();
std::span<const Row> ContentGuesses();

// The whole chain: the three stretches in that order.
inline std::array<std::span<const Row>, 3> Stretches() {
  return {SignaturesAToL(), SignaturesMToZ(), ContentGuesses()};
}

}  // namespace tarvolin::header
