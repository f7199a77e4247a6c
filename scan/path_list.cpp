#include "scan/path_list.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "scan/standard_input.h"

namespace tarvolin::scan {

PathList::PathList(std::string name, char delimiter, Diagnostics& diagnostics)
    : name_(std::move(name)), delimiter_(delimiter), diagnostics_(diagnostics) {}

PathList::~PathList() {
  if (list_ != nullptr && list_ != stdin) std::fclose(list_);
}

bool PathList::Open() {
  opened_ = true;
  if (name_ == "-") {
    list_ = stdin;
    return true;
  }
  list_ = std::fopen(name_.c_str(), "rbe");
  if (list_ == nullptr) {
    diagnostics_.Error("cannot read " + name_ + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::string PathList::DisplayName() const { return name_ == "-" ? "standard input" : name_; }

// Reads what the list has ready, in one read. False at its end, or when the
// read failed (error_ then says why).
bool PathList::Refill() {
  if (buffer_.empty()) buffer_.resize(std::size_t{64} * 1024);
  at_ = end_ = 0;
  while (true) {
    const ssize_t got = ::read(::fileno(list_), buffer_.data(), buffer_.size());
    if (got >= 0) {
      end_ = static_cast<std::size_t>(got);
      return got > 0;
    }
    if (errno != EINTR) {
      error_ = errno;
      return false;
    }
  }
}

// A path cannot hold a NUL byte, nor be longer than the system allows, so
// such entries are told and skipped; a long one is not held beyond that
// limit, however long it runs. The list is searched for its delimiters a
// buffer at a time.
bool PathList::Next(std::string& path) {
  if (!opened_ && !Open()) return false;
  if (list_ == nullptr || ended_) return false;
  constexpr std::size_t Longest = PATH_MAX - 1;  // PATH_MAX counts the closing NUL
  while (true) {
    path.clear();
    bool tooLong = false;
    bool holdsNul = false;
    bool ended = false;
    while (true) {
      if (at_ == end_ && !Refill()) {
        ended = true;
        break;
      }
      const char* start = buffer_.data() + at_;
      const std::size_t left = end_ - at_;
      const auto* stop = static_cast<const char*>(std::memchr(start, delimiter_, left));
      const std::size_t length = stop != nullptr ? static_cast<std::size_t>(stop - start) : left;
      if (delimiter_ != '\0' && std::memchr(start, '\0', length) != nullptr) holdsNul = true;
      const std::size_t room = Longest - path.size();
      if (length > room) tooLong = true;
      path.append(start, std::min(length, room));
      at_ += stop != nullptr ? length + 1 : length;
      if (stop != nullptr) break;
    }
    if (error_ != 0) {
      diagnostics_.Error("cannot read " + DisplayName() + ": " + std::strerror(error_));
      ended_ = true;
      return false;
    }
    if (tooLong) {
      diagnostics_.Error(DisplayName() + ": skipped a path longer than " + std::to_string(Longest) +
                         " bytes");
    } else if (holdsNul) {
      diagnostics_.Error(DisplayName() + ": skipped a path holding a NUL byte: " + path);
    } else if (!path.empty()) {
      if (path == StandardInputPath) path = "./-";
      return true;
    }
    if (ended) {
      ended_ = true;
      return false;
    }
  }
}

}  // namespace tarvolin::scan
