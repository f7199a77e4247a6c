#include "scan/output.h"

#include <signal.h>
#include <stdio_ext.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvolin::scan {

void WriteHeldRecords() noexcept;

namespace {

// Held records go out once they reach this size: as few writes as a full
// stdio buffer would make, and no part of a record among them.
constexpr std::size_t HeldBytes = std::size_t{32} * 1024;

// What the signal handler knows: the output it ends, the thread that writes
// it, whether that thread is inside the output's calls, and a signal that
// came meanwhile.
Output* signalledOutput = nullptr;
pid_t writingThread = 0;
volatile sig_atomic_t insideOutput = 0;
volatile sig_atomic_t pendingSignal = 0;

[[noreturn]] void EndBy(int signal) {
  WriteHeldRecords();
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // should the signal not end the program
}

void OnFatalSignal(int signal) {
  // Handled on the thread that writes the output, whichever thread it hit.
  if (::syscall(SYS_gettid) != writingThread) {
    ::syscall(SYS_tgkill, ::getpid(), writingThread, signal);
    return;
  }
  if (insideOutput != 0 && pendingSignal == 0) {
    pendingSignal = signal;  // ended once the records being written are out
    return;
  }
  if (insideOutput != 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // a second signal: at once
    return;
  }
  EndBy(signal);
}

// Marks the calls of the output, so that a signal waits for the end of one.
class InsideOutput {
 public:
  // Calls nest (Write drains), so the outermost one counts.
  InsideOutput() : outermost_(insideOutput == 0) { insideOutput = 1; }
  ~InsideOutput() {
    if (!outermost_) return;
    insideOutput = 0;
    if (pendingSignal != 0) EndBy(pendingSignal);
  }
  InsideOutput(const InsideOutput&) = delete;
  InsideOutput& operator=(const InsideOutput&) = delete;

 private:
  bool outermost_;
};

}  // namespace

// Writes the records held, whole, with the calls a signal handler may make;
// the stream holds nothing between the output's calls.
void WriteHeldRecords() noexcept {
  Output* output = signalledOutput;
  if (output == nullptr || output->failed_ || output->descriptor_ < 0) return;
  const char* bytes = output->held_.data();
  std::size_t left = output->held_.size();
  while (left > 0) {
    const ssize_t written = ::write(output->descriptor_, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
}

Output::Output(std::FILE* stream)
    : stream_(stream), descriptor_(::fileno(stream)), immediate_(::isatty(descriptor_) == 1) {}

Output::~Output() {
  if (signalledOutput == this) signalledOutput = nullptr;
  Flush();
}

void Output::EndAtRecordBoundaryOnSignals() {
  signalledOutput = this;
  writingThread = static_cast<pid_t>(::syscall(SYS_gettid));
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    // A signal the caller set to be ignored stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

bool Output::Write(std::string_view bytes) {
  const InsideOutput inside;
  if (failed_) return false;
  if (bytes.empty()) return true;
  // A batch of records large enough to go out alone goes from the caller's
  // buffer: holding it first would only copy every byte once more.
  if (held_.empty() && bytes.size() >= HeldBytes) return Check(WriteWhole(bytes));
  held_.append(bytes);
  return immediate_ || held_.size() >= HeldBytes ? Drain() : true;
}

bool Output::WriteWhole(std::string_view bytes) {
  if (descriptor_ < 0)
    return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size() &&
           std::fflush(stream_) == 0;
  // The stream holds nothing between the output's calls; whatever else wrote
  // to it goes out first.
  if (std::fflush(stream_) != 0) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool Output::Flush() {
  const InsideOutput inside;
  if (failed_) return false;
  return Drain();
}

bool Output::Drain() {
  const bool written = std::fwrite(held_.data(), 1, held_.size(), stream_) == held_.size() &&
                       std::fflush(stream_) == 0;
  held_.clear();
  return Check(written);
}

bool Output::Check(bool succeeded) {
  if (succeeded) return true;
  const int error = errno;
  failed_ = true;
  // Drop whatever is still buffered, so that the exit does not write it again.
  ::__fpurge(stream_);
  if (error != EPIPE) {
    if (BeforeMessage) BeforeMessage();
    std::fprintf(stderr, "tarvolin-cli: cannot write the output: %s\n", std::strerror(error));
  }
  return false;
}

}  // namespace tarvolin::scan
