#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::magic {

// Finds every occurrence of many short byte strings in one pass over the
// data (Aho and Corasick's automaton, built out into a full table of moves so
// that each byte costs one lookup). Bytes that occur in no pattern share one
// column of the table, which keeps it small.
class MultiPatternSearch {
 public:
  // Adds a pattern (not empty) and returns its number; adding the same bytes
  // again returns the first number.
  std::uint32_t Add(std::string_view pattern);
  // Builds the table; Add must not be called after.
  void Build();

  std::size_t PatternLength(std::uint32_t pattern) const { return patterns_[pattern].size(); }

  // Calls Found(pattern, start) for every occurrence in Data. Found returns
  // false to stop the search. The data is cut into four parts searched at
  // once, each from its own state, so that the processor overlaps their
  // lookups. A part's stream starts as many bytes before the part as the
  // longest pattern has less one, so it sees every pattern that ends in its
  // part, and reports only those.
  template <typename Callback>
  void Search(std::string_view data, Callback found) const {
    constexpr std::size_t Streams = 4;
    const std::size_t part = (data.size() + Streams - 1) / Streams;
    if (part <= longest_) {
      Run(data, 0, 0, data.size(), 0, found);
      return;
    }
    const std::size_t lead = longest_ - 1;
    std::array<std::uint32_t, Streams> states{};
    std::array<std::size_t, Streams> begin{};
    std::array<std::size_t, Streams> end{};
    for (std::size_t k = 0; k < Streams; ++k) {
      begin[k] = k == 0 ? 0 : k * part - lead;
      end[k] = std::min(data.size(), (k + 1) * part);
    }
    std::size_t together = end[0] - begin[0];
    for (std::size_t k = 1; k < Streams; ++k) together = std::min(together, end[k] - begin[k]);
    // The four states stay in registers: the lookups of a step depend on
    // nothing but their own stream's last one.
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const char* const d0 = data.data() + begin[0];
    const char* const d1 = data.data() + begin[1];
    const char* const d2 = data.data() + begin[2];
    const char* const d3 = data.data() + begin[3];
    for (std::size_t step = 0; step < together; ++step) {
      const std::uint32_t m0 = moves_[s0 + columnOf_[static_cast<unsigned char>(d0[step])]];
      const std::uint32_t m1 = moves_[s1 + columnOf_[static_cast<unsigned char>(d1[step])]];
      const std::uint32_t m2 = moves_[s2 + columnOf_[static_cast<unsigned char>(d2[step])]];
      const std::uint32_t m3 = moves_[s3 + columnOf_[static_cast<unsigned char>(d3[step])]];
      s0 = m0 & ~HasOutput;
      s1 = m1 & ~HasOutput;
      s2 = m2 & ~HasOutput;
      s3 = m3 & ~HasOutput;
      if (((m0 | m1 | m2 | m3) & HasOutput) == 0) continue;
      const std::uint32_t moves[Streams] = {m0, m1, m2, m3};
      const std::uint32_t now[Streams] = {s0, s1, s2, s3};
      for (std::size_t k = 0; k < Streams; ++k) {
        const std::size_t i = begin[k] + step;
        if ((moves[k] & HasOutput) != 0 && i >= k * part && !Report(now[k], i, found)) return;
      }
    }
    states = {s0, s1, s2, s3};
    for (std::size_t k = 0; k < Streams; ++k) {
      if (!Run(data, states[k], begin[k] + together, end[k], k * part, found)) return;
    }
  }

 private:
  static constexpr std::uint32_t HasOutput = 1U << 31;

  // Calls Found for every pattern that ends at Index in the given state.
  template <typename Callback>
  bool Report(std::uint32_t state, std::size_t index, Callback& found) const {
    const std::uint32_t node = state / columns_;
    for (std::uint32_t k = outputBegin_[node]; k < outputBegin_[node + 1]; ++k) {
      const std::uint32_t pattern = outputs_[k];
      if (!found(pattern, index + 1 - patterns_[pattern].size())) return false;
    }
    return true;
  }
  // One stream from State over Data[Begin, End), reporting what ends at
  // ReportFrom or later.
  template <typename Callback>
  bool Run(std::string_view data, std::uint32_t state, std::size_t begin, std::size_t end,
           std::size_t reportFrom, Callback& found) const {
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t move = moves_[state + columnOf_[static_cast<unsigned char>(data[i])]];
      state = move & ~HasOutput;
      if ((move & HasOutput) != 0 && i >= reportFrom && !Report(state, i, found)) return false;
    }
    return true;
  }

  std::vector<std::string> patterns_;
  std::size_t longest_ = 1;
  std::array<std::uint8_t, 256> columnOf_{};
  std::uint32_t columns_ = 1;
  // moves_[node * columns_ + column]: the next node times columns_, with
  // HasOutput set when a pattern ends there.
  std::vector<std::uint32_t> moves_{0};
  std::vector<std::uint32_t> outputBegin_{0, 0};
  std::vector<std::uint32_t> outputs_;
};

}  // namespace tarvolin::magic
