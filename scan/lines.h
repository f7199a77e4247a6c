#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::scan {

// Lines kept from one analysis to the next: clearing keeps every line's
// storage, so that a worker's report stops allocating once it has grown.
class Lines {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;

  Lines() = default;
  Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }

  void clear() { size_ = 0; }
  void push_back(std::string_view line) {
    if (size_ == lines_.size()) lines_.emplace_back();
    lines_[size_++].assign(line);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t i) const { return lines_[i]; }
  const std::string& front() const { return lines_.front(); }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.begin() + static_cast<std::ptrdiff_t>(size_); }

  friend bool operator==(const Lines& a, const Lines& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<std::string> lines_;
  std::size_t size_ = 0;
};

}  // namespace tarvolin::scan
