#include "scan/output.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstring>

namespace tarvolin::scan {

bool Output::Write(std::string_view bytes) {
  if (failed_) return false;
  if (bytes.empty()) return true;
  return Check(std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size());
}

bool Output::Flush() {
  if (failed_) return false;
  return Check(std::fflush(stream_) == 0);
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
