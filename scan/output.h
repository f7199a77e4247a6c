#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tarvolin::scan {

// Where the records go. Every write and every flush is checked: the first
// failure is told once on standard error with the system's description, and
// every later write is refused, so a scan can stop as soon as its output is
// lost. A reader that went away (EPIPE, when SIGPIPE is ignored) is not
// told: the run just stops and fails, as when the signal ends it.
//
// Each Write is whole records. They are held here until enough have come,
// or a Flush, and then handed to the stream and flushed together, so that
// the stream never holds part of a record between writes: a run that ends
// on a fatal signal (see EndAtRecordBoundaryOnSignals) leaves whole records.
class Output {
 public:
  explicit Output(std::FILE* stream);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Called before the failure is told: the scan erases its progress line there.
  std::function<void()> BeforeMessage;

  // False once any write or flush has failed, this one included.
  bool Write(std::string_view bytes);
  bool Flush();
  bool Failed() const { return failed_; }

  // From now on, SIGINT, SIGTERM and SIGHUP end the program at a record
  // boundary: the records written so far go out whole, then the signal ends
  // the program as it would have (its status is 128 + the signal). A signal
  // that comes while records are being written waits until they are; a
  // second one ends the program at once. For one Output of the program.
  void EndAtRecordBoundaryOnSignals();

 private:
  bool Drain();
  bool WriteWhole(std::string_view bytes);
  bool Check(bool succeeded);
  friend void WriteHeldRecords() noexcept;

  std::FILE* stream_;
  const int descriptor_;  // of the stream, or -1 (a stream in memory)
  const bool immediate_;  // a terminal: records go out as they come
  std::string held_;
  bool failed_ = false;
};

}  // namespace tarvolin::scan
