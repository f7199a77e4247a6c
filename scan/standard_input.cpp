#include "scan/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "analysis/analysis_run.h"

namespace tarvolin::scan {

StandardInput ReadStandardInput() {
  StandardInput input;
  input.Data.resize(AnalysisReach);
  std::size_t done = 0;
  while (done < input.Data.size()) {
    const ssize_t got = ::read(STDIN_FILENO, input.Data.data() + done, input.Data.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever made the pipe: wait for it.
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    input.Error = std::strerror(errno);
    break;
  }
  input.Data.resize(done);
  return input;
}

}  // namespace tarvolin::scan
