#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "scan/output.h"

namespace tarvolin::scan {

// The progress line on standard error. When standard output is the same
// terminal, records are written with the line erased and it is drawn again
// after them, so that a record never starts inside it.
class ProgressLine {
 public:
  ProgressLine(bool enabled, bool sharesTerminal);

  // Files done so far; the line is drawn a second after the start at the
  // earliest, and five times a second at most.
  void Update(std::size_t files);
  void Erase();

  // Writes records under the line: erased first and drawn again afterwards
  // when both share the terminal.
  bool WriteRecords(Output& output, std::string_view records);

 private:
  using Clock = std::chrono::steady_clock;

  void Draw();

  bool enabled_;
  bool sharesTerminal_;
  bool shown_ = false;
  bool drawn_ = false;
  std::size_t files_ = 0;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace tarvolin::scan
