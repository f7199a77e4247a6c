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

#include "identify/header/context.h"
#include "identify/header/format.h"

namespace tarvolin::header {

enum class ProbeKind : std::uint8_t {
  // Compares HexText, so bytes match exactly, letters in their case.
  Bytes,
  // Compares SampleText; the letters A to Z match either case.
  Text,
};

// One comparison at a fixed offset. A probe whose range reaches past the end
// of the text it reads does not hold.
struct Probe {
  ProbeKind Kind;
  std::size_t Offset;
  std::string_view Pattern;
};

// bytes "4D 5A" at Offset: upper-case hex pairs separated by single spaces.
// A table row with any other pattern, which could never match the hex text,
// fails to compile.
constexpr Probe Bytes(std::size_t offset, std::string_view hex) {
  const auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (i % 3 == 2 ? hex[i] != ' ' : !digit(hex[i])) throw "a byte pattern is upper-case hex pairs";
  }
  if (hex.size() % 3 != 2) throw "a byte pattern is upper-case hex pairs";
  return {ProbeKind::Bytes, offset, hex};
}

// text "%!PS" at Offset, case-blind for A to Z.
constexpr Probe Text(std::size_t offset, std::string_view text) {
  return {ProbeKind::Text, offset, text};
}

// A test no probe can express (byte values compared as numbers, a search of
// the whole sample).
using Condition = bool (*)(const HeaderState&);

// A row's test: probes that must all hold ("and") or of which one is enough
// ("or"), or a condition. Written with && and ||, as a format reference would.
struct Test {
  static constexpr std::size_t MaxProbes = 4;
  enum class Join : std::uint8_t { Single, All, Any };

  std::array<Probe, MaxProbes> Probes{};
  std::size_t Count = 0;
  Join How = Join::Single;
  Condition Custom = nullptr;

  constexpr Test() = default;
  constexpr Test(Probe probe) : Probes{probe}, Count(1) {}    // NOLINT: a probe is a test
  constexpr Test(Condition condition) : Custom(condition) {}  // NOLINT: so is a condition

  constexpr Test With(Probe probe, Join how) const {
    // A row either needs all its probes or any one of them, never a mixture;
    // a table row that breaks this fails to compile.
    if (Custom != nullptr || Count == MaxProbes || (How != Join::Single && How != how)) {
      throw "a test joins at most four probes, all with && or all with ||";
    }
    Test joined = *this;
    joined.Probes[joined.Count++] = probe;
    joined.How = how;
    return joined;
  }
};

constexpr Test operator&&(Test test, Probe probe) { return test.With(probe, Test::Join::All); }
constexpr Test operator&&(Probe left, Probe right) { return Test(left) && right; }
constexpr Test operator||(Test test, Probe probe) { return test.With(probe, Test::Join::Any); }
constexpr Test operator||(Probe left, Probe right) { return Test(left) || right; }

// What a row does beyond its fixed lines: reads more of the file, computes
// lines from header fields. Runs after the fixed lines are appended.
using Decoder = void (*)(HeaderContext&);

struct Row {
  // When the row holds.
  Test When;
  // Fixed lines appended to List1, in order, before the decoder runs.
  std::array<std::string_view, 5> Lines{};
  // Computed lines and further reads; null for rows of fixed lines only.
  Decoder Then = nullptr;
  // What the verdict is; an empty Id for the guesses that close the chain.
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
void AppendLine(HeaderContext& run, std::string_view line);

// The three stretches of the chain, in the order they are tried.
std::span<const Row> SignaturesAToL();
std::span<const Row> SignaturesMToZ();
std::span<const Row> ContentGuesses();

}  // namespace tarvolin::header
