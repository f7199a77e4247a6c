#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analysis/dump.h"
#include "scan/lines.h"

namespace tarvolin::scan {

// The dump's rows. An analysis hands over the 128 bytes they show, and the
// rows are made from those only when asked for, since a JSON record writes
// them straight from the bytes; rows may also be given one by one.
class DumpLines {
 public:
  using value_type = std::string;
  using const_iterator = Lines::const_iterator;
  using iterator = const_iterator;

  DumpLines() = default;
  DumpLines(std::initializer_list<std::string_view> rows) : rows_(rows) {}

  void clear() {
    rows_.clear();
    sample_.clear();
  }
  void push_back(std::string_view row) {
    MakeRows();
    rows_.push_back(row);
  }
  // The rows are the dump of Sample, DumpedBytes long.
  void ShowSample(std::string_view sample) {
    rows_.clear();
    sample_.assign(sample);
  }
  // The bytes the rows show, as long as they are kept as those; empty once
  // the rows were made or given.
  std::string_view Sample() const { return sample_; }

  std::size_t size() const { return sample_.empty() ? rows_.size() : DumpRows; }
  bool empty() const { return size() == 0; }
  const std::string& operator[](std::size_t i) const {
    MakeRows();
    return rows_[i];
  }
  const_iterator begin() const {
    MakeRows();
    return rows_.begin();
  }
  const_iterator end() const {
    MakeRows();
    return rows_.end();
  }

  friend bool operator==(const DumpLines& a, const DumpLines& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void MakeRows() const;

  // Made on first use from a const report, by the one thread that has it.
  mutable Lines rows_;
  mutable std::string sample_;
  mutable std::string hexText_;
};

}  // namespace tarvolin::scan
