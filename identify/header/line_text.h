#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "identify/header/numbers.h"

namespace tarvolin::header {

// A computed header line, put together on the stack from texts and decimal
// numbers: LineText() << "Size= " << width << "x" << height. No line of the
// chain comes near its capacity.
class LineText {
 public:
  static constexpr std::size_t Capacity = 160;

  LineText& operator<<(std::string_view text) {
    if (text.size() > Capacity - size_) throw std::length_error("header line too long");
    for (char c : text) characters_[size_++] = c;
    return *this;
  }
  LineText& operator<<(char c) { return *this << std::string_view(&c, 1); }
  LineText& operator<<(const NumberText& number) { return *this << number.View(); }
  // Decimal, without leading zeros or grouping, whatever the locale.
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) LineText& operator<<(
      Number number) {
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return *this << std::string_view(digits.data(),
                                     static_cast<std::size_t>(written.ptr - digits.data()));
  }

  // Not explicit: a line is text wherever a string_view is taken.
  operator std::string_view() const { return {characters_.data(), size_}; }

 private:
  std::array<char, Capacity> characters_{};
  std::size_t size_ = 0;
};

}  // namespace tarvolin::header
