#pragma once

// The header chain as it runs: every row's test turned once, at first use,
// into comparisons of raw sample bytes, and for each value of the first byte
// the rows that can hold on a sample beginning with it, in chain order. Made
// from the tables themselves, so it cannot drift from them; the first row
// that holds is the one the tables, tried in order, would reach first.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "identify/header/chain.h"

namespace tarvolin::header {

class CompiledChain {
 public:
  // The one chain, made on first use.
  static const CompiledChain& Get();

  // The first row whose test holds on the 128-byte sample in State.
  const Row& FirstHolding(const HeaderState& state) const;

 private:
  // A probe over raw bytes: Bytes at Offset, compared exactly or, for a text
  // probe, with A to Z folded to small letters on both sides.
  struct RawProbe {
    std::size_t Offset = 0;
    std::size_t Length = 0;
    bool FoldCase = false;
    std::array<unsigned char, MaxPatternBytes> Bytes{};
  };
  struct RawRow {
    std::array<RawProbe, Test::MaxProbes> Probes{};
    std::size_t Count = 0;
    bool Any = false;
    Condition Custom = nullptr;
    const Row* Source = nullptr;
  };

  CompiledChain();
  static RawProbe Compile(const Probe& probe);
  static bool Holds(const RawProbe& probe, std::string_view sample);
  static bool Holds(const RawRow& row, const HeaderState& state);
  // Whether a sample beginning with First can satisfy the row.
  static bool MayHold(const RawRow& row, unsigned char first);

  std::vector<RawRow> rows_;
  std::array<std::vector<std::uint16_t>, 256> byFirstByte_;
};

}  // namespace tarvolin::header
