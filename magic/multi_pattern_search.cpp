#include "magic/multi_pattern_search.h"

#include <algorithm>
#include <deque>
#include <map>

namespace tarvolin::magic {

std::uint32_t MultiPatternSearch::Add(std::string_view pattern) {
  const auto same = std::find(patterns_.begin(), patterns_.end(), pattern);
  if (same != patterns_.end()) return static_cast<std::uint32_t>(same - patterns_.begin());
  patterns_.emplace_back(pattern);
  longest_ = std::max(longest_, pattern.size());
  return static_cast<std::uint32_t>(patterns_.size() - 1);
}

void MultiPatternSearch::Build() {
  // One column for every byte some pattern holds, and column 0 for the rest.
  columnOf_.fill(0);
  columns_ = 1;
  for (const std::string& pattern : patterns_) {
    for (const char c : pattern) {
      std::uint8_t& column = columnOf_[static_cast<unsigned char>(c)];
      if (column == 0) column = static_cast<std::uint8_t>(columns_++);
    }
  }
  // The trie of the patterns: node 0 is the root.
  struct Node {
    std::map<std::uint32_t, std::uint32_t> Children;  // column to node
    std::uint32_t Fallback = 0;
    std::vector<std::uint32_t> Ends;  // patterns that end here
  };
  std::vector<Node> nodes(1);
  for (std::uint32_t pattern = 0; pattern < patterns_.size(); ++pattern) {
    std::uint32_t node = 0;
    for (const char c : patterns_[pattern]) {
      const std::uint32_t column = columnOf_[static_cast<unsigned char>(c)];
      const auto child = nodes[node].Children.find(column);
      if (child != nodes[node].Children.end()) {
        node = child->second;
      } else {
        nodes[node].Children.emplace(column, static_cast<std::uint32_t>(nodes.size()));
        node = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
      }
    }
    nodes[node].Ends.push_back(pattern);
  }
  // Breadth first, so that a node's fallback (its longest proper suffix that
  // is also in the trie) is complete before the node: every move of a node
  // is its child's, or else its fallback's move.
  moves_.assign(nodes.size() * columns_, 0);
  std::vector<std::vector<std::uint32_t>> output(nodes.size());
  std::deque<std::uint32_t> queue{0};
  while (!queue.empty()) {
    const std::uint32_t node = queue.front();
    queue.pop_front();
    output[node] = nodes[node].Ends;
    if (node != 0) {
      const auto& inherited = output[nodes[node].Fallback];
      output[node].insert(output[node].end(), inherited.begin(), inherited.end());
    }
    for (std::uint32_t column = 0; column < columns_; ++column) {
      const auto child = nodes[node].Children.find(column);
      if (child == nodes[node].Children.end()) {
        moves_[node * columns_ + column] =
            node == 0 ? 0 : moves_[nodes[node].Fallback * columns_ + column];
        continue;
      }
      nodes[child->second].Fallback =
          node == 0 ? 0 : moves_[nodes[node].Fallback * columns_ + column];
      moves_[node * columns_ + column] = child->second;
      queue.push_back(child->second);
    }
  }
  // Moves hold the next node's row start, flagged when a pattern ends there.
  outputBegin_.assign(nodes.size() + 1, 0);
  outputs_.clear();
  for (std::uint32_t node = 0; node < nodes.size(); ++node) {
    outputBegin_[node] = static_cast<std::uint32_t>(outputs_.size());
    outputs_.insert(outputs_.end(), output[node].begin(), output[node].end());
  }
  outputBegin_[nodes.size()] = static_cast<std::uint32_t>(outputs_.size());
  for (std::uint32_t& move : moves_) {
    const std::uint32_t next = move;
    move = next * columns_ | (output[next].empty() ? 0 : HasOutput);
  }
}

}  // namespace tarvolin::magic
