#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "scan/output.h"

namespace tarvolin::scan {

// The progress line on standard error, of a scan whose standard error is a
// terminal (or which asked for it):
//   1,204 of 5,000 files, 402 files/s, 150.5 KiB read, 0:03 elapsed, about 0:09 left
// "of N" and the estimate once the walk has found every path. When standard
// output is the same terminal, records are written with the line erased and
// it is drawn again after them, so that a record never starts inside it.
// Asked for where standard error is no terminal (a log file), each drawing
// is a line of its own instead, and nothing is erased.
class ProgressLine {
 public:
  ProgressLine(bool enabled, bool sharesTerminal, std::FILE* terminal = stderr);

  // Files done and bytes read so far; the line is drawn a second after the
  // start at the earliest, and five times a second at most.
  void Update(std::size_t files, std::uint64_t bytes);
  // Every path is known: Files in all.
  void WalkDone(std::size_t files) { total_ = files; }
  void Erase();

  // Writes records under the line: erased first and drawn again afterwards
  // when both share the terminal.
  bool WriteRecords(Output& output, std::string_view records);

  // The line's text, after Seconds of a scan.
  static std::string Text(std::size_t files, std::optional<std::size_t> total, std::uint64_t bytes,
                          double seconds);

 private:
  using Clock = std::chrono::steady_clock;

  void Draw();

  bool enabled_;
  bool sharesTerminal_;
  std::FILE* terminal_;
  bool redrawn_;  // a terminal: drawn over itself, erased at the end
  bool shown_ = false;
  bool drawn_ = false;
  std::size_t files_ = 0;
  std::uint64_t bytes_ = 0;
  std::optional<std::size_t> total_;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace tarvolin::scan
