/*
 * Flattens the row tables into raw byte comparisons and finds the first row that holds on a
 * sample. The constructor copies the rows in chain order, then lists, for each first byte, the
 * indexes of the rows it does not rule out. A lookup picks one list by the sample's first byte and
 * runs the full tests of those rows in order, so the lists only save work and never decide a
 * match.
 */
#include "identify/header/compiled_chain.h"

#include <span>
#include <stdexcept>

#include "common/ascii_case.h"

namespace tarvolin::header {

namespace {

unsigned char Folded(unsigned char c) {
  return static_cast<unsigned char>(LowerAscii(static_cast<char>(c)));
}

}  // namespace

const CompiledChain& CompiledChain::Get() {
  static const CompiledChain chain;
  return chain;
}

// Bytes() and Text() let only well-formed patterns of up to MaxPatternBytes
// into a table, so every probe fits.
CompiledChain::RawProbe CompiledChain::Compile(const Probe& probe) {
  RawProbe raw;
  raw.Offset = probe.Offset;
  raw.FoldCase = probe.Kind == ProbeKind::Text;
  raw.Length = PatternLength(probe);
  for (std::size_t i = 0; i < raw.Length; ++i) {
    const unsigned char b = PatternByte(probe, i);
    // Folding the pattern here lets Holds fold only the sample byte.
    raw.Bytes[i] = raw.FoldCase ? Folded(b) : b;
  }
  return raw;
}

CompiledChain::CompiledChain() {
  for (std::span<const Row> stretch : Stretches()) {
    for (const Row& row : stretch) {
      RawRow raw;
      // FirstHolding hands out this row by reference, so the tables must outlive the chain.
      raw.Source = &row;
      raw.Custom = row.When.Custom;
      raw.Count = row.When.Count;
      raw.Any = row.When.How == Test::Combination::Any;
      for (std::size_t i = 0; i < row.When.Count; ++i) raw.Probes[i] = Compile(row.When.Probes[i]);
      rows_.push_back(raw);
    }
  }
  for (unsigned first = 0; first < byFirstByte_.size(); ++first) {
    // Rows go in by rising index, which keeps each list in chain order; otherwise a later row
    // could win.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (MayHold(rows_[i], static_cast<unsigned char>(first))) {
        byFirstByte_[first].push_back(static_cast<std::uint16_t>(i));
      }
    }
  }
}

bool CompiledChain::MayHold(const RawRow& row, unsigned char first) {
  if (row.Custom != nullptr || row.Count == 0) return true;
  // A probe at offset 0 says what the first byte must be; any other probe
  // says nothing of it.
  const auto allows = [&](const RawProbe& probe) {
    if (probe.Offset != 0 || probe.Length == 0) return true;
    return (probe.FoldCase ? Folded(first) : first) == probe.Bytes[0];
  };
  // For E9 || EB, a first byte EB fails E9 but passes EB, so the row stays; 4D passes neither and
  // drops it.
  for (std::size_t i = 0; i < row.Count; ++i) {
    if (allows(row.Probes[i]) == row.Any) return row.Any;
  }
  return !row.Any;
}

bool CompiledChain::Holds(const RawProbe& probe, std::string_view sample) {
  // A probe whose range reaches past the end of the sample does not hold.
  if (probe.Offset > sample.size() || probe.Length > sample.size() - probe.Offset) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sample.data()) + probe.Offset;
  for (std::size_t i = 0; i < probe.Length; ++i) {
    const unsigned char b = probe.FoldCase ? Folded(bytes[i]) : bytes[i];
    if (b != probe.Bytes[i]) return false;
  }
  return true;
}

bool CompiledChain::Holds(const RawRow& row, const HeaderState& state) {
  if (row.Custom != nullptr) return row.Custom(state);
  for (std::size_t i = 0; i < row.Count; ++i) {
    if (Holds(row.Probes[i], state.Sample) == row.Any) return row.Any;
  }
  return !row.Any && row.Count > 0;
}

const Row& CompiledChain::FirstHolding(const HeaderState& state) const {
  const std::string_view sample = state.Sample;
  // An empty sample borrows the list for 00: no probe holds on it, and rows with a condition are
  // in every list, so none is missed.
  const unsigned char first = sample.empty() ? 0 : static_cast<unsigned char>(sample.front());
  for (std::uint16_t i : byFirstByte_[first]) {
    if (Holds(rows_[i], state)) return *rows_[i].Source;
  }
  // The last content guess always holds.
  throw std::logic_error("no row of the header chain held");
}

}  // namespace tarvolin::header
