#include "scan/progress_line.h"

#include <unistd.h>

#include <array>
#include <cmath>

#include "scan/number_text.h"

namespace tarvolin::scan {

namespace {

// Bytes in binary units, one decimal from KiB on: "512 B", "150.5 KiB".
std::string Bytes(std::uint64_t bytes) {
  return bytes < 1024 ? std::to_string(bytes) + " B" : InBinaryUnits(bytes);
}

// Seconds as a clock shows a duration: "0:07", "12:30", "2:05:09".
std::string Duration(double seconds) {
  const auto whole = static_cast<std::uint64_t>(std::max(0.0, std::round(seconds)));
  std::array<char, 32> text{};
  if (whole >= 3600) {
    std::snprintf(text.data(), text.size(), "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60),
                  static_cast<unsigned long long>(whole % 60));
  } else {
    std::snprintf(text.data(), text.size(), "%llu:%02llu",
                  static_cast<unsigned long long>(whole / 60),
                  static_cast<unsigned long long>(whole % 60));
  }
  return text.data();
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, bool sharesTerminal, std::FILE* terminal)
    : enabled_(enabled),
      sharesTerminal_(enabled && sharesTerminal),
      terminal_(terminal),
      redrawn_(::isatty(::fileno(terminal)) == 1),
      start_(Clock::now()),
      last_(start_) {}

std::string ProgressLine::Text(std::size_t files, std::optional<std::size_t> total,
                               std::uint64_t bytes, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(files) / seconds : 0;
  std::string text = Grouped(files);
  if (total) text += " of " + Grouped(*total);
  text += " files, " + Grouped(static_cast<std::uint64_t>(std::round(rate))) + " files/s, " +
          Bytes(bytes) + " read, " + Duration(seconds) + " elapsed";
  // At the rate so far, once the number of files is known.
  if (total && rate > 0 && *total >= files)
    text += ", about " + Duration(static_cast<double>(*total - files) / rate) + " left";
  return text;
}

void ProgressLine::Update(std::size_t files, std::uint64_t bytes) {
  files_ = files;
  bytes_ = bytes;
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
    return;
  last_ = now;
  Draw();
}

void ProgressLine::Erase() {
  if (shown_ && redrawn_) {
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
  }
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
  const std::string text = Text(files_, total_, bytes_, seconds);
  if (redrawn_) {
    std::fprintf(terminal_, "\r\033[K%s", text.c_str());
  } else {
    std::fprintf(terminal_, "%s\n", text.c_str());
  }
  std::fflush(terminal_);
  shown_ = true;
  drawn_ = true;
}

}  // namespace tarvolin::scan
