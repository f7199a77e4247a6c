#include "scan/progress_line.h"

#include <cstdio>

namespace tarvolin::scan {

ProgressLine::ProgressLine(bool enabled, bool sharesTerminal)
    : enabled_(enabled),
      sharesTerminal_(enabled && sharesTerminal),
      start_(Clock::now()),
      last_(start_) {}

void ProgressLine::Update(std::size_t files) {
  files_ = files;
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
    return;
  last_ = now;
  Draw();
}

void ProgressLine::Erase() {
  if (shown_) std::fputs("\r\033[K", stderr);
  shown_ = false;
}

bool ProgressLine::WriteRecords(Output& output, std::string_view records) {
  if (records.empty()) return !output.Failed();
  if (!sharesTerminal_ || !drawn_) return output.Write(records);
  Erase();
  const bool written = output.Write(records) && output.Flush();
  if (written) Draw();
  return written;
}

void ProgressLine::Draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  std::fprintf(stderr, "\r\033[K%zu files, %.0f files/s", files_,
               static_cast<double>(files_) / seconds);
  std::fflush(stderr);
  shown_ = true;
  drawn_ = true;
}

}  // namespace tarvolin::scan
