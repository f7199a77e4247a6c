#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace tarvolin::scan {

// Where the records go. Every write and every flush is checked: the first
// failure is told once on standard error with the system's description, and
// every later write is refused, so a scan can stop as soon as its output is
// lost. A reader that went away (EPIPE, when SIGPIPE is ignored) is not
// told: the run just stops and fails, as when the signal ends it.
class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}

  // Called before the failure is told: the scan erases its progress line there.
  std::function<void()> BeforeMessage;

  // False once any write or flush has failed, this one included.
  bool Write(std::string_view bytes);
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  bool Check(bool succeeded);

  std::FILE* stream_;
  bool failed_ = false;
};

}  // namespace tarvolin::scan
