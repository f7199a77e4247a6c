#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "analysis/file_access.h"

namespace tarvolin {

namespace {

[[noreturn]] void FailWithErrno(int error) { throw AnalysisFailure(std::strerror(error)); }

const char* KindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISDIR(mode)) return "directory";
  return "special file";
}

[[noreturn]] void FailNotRegular(mode_t mode) {
  throw AnalysisFailure(std::string("Not a regular file (") + KindName(mode) + ")");
}

// The look-up failures that mean the path names nothing: a component is
// missing or not a directory, or a link dangles or loops. Any other (a
// directory that denies search, a name too long) is a failure to report.
bool NamesNothing(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

// Reads Into from Offset until it is full or the file ends (before End, or
// where a read returns nothing); returns how much was read.
std::size_t ReadFrom(int fd, std::uint64_t offset, std::span<char> into, std::uint64_t end) {
  std::size_t done = 0;
  // Regular files and block devices read short only at their end, so the
  // length taken at the open says when no further call is needed.
  end = std::min(end, static_cast<std::uint64_t>(INT64_MAX));
  while (done < into.size() && offset < end && done < end - offset) {
    const ssize_t got =
        ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno);
    }
    if (got == 0) break;  // shorter than when it was opened
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

void PosixFileAccess::LookUpIn(int directory, std::string_view prefix) {
  directory_ = directory;
  prefix_ = prefix;
}

bool PosixFileAccess::Open(const std::string& path) {
  Close();
  headSize_ = 0;
  int from = AT_FDCWD;
  const char* name = path.c_str();
  if (directory_ >= 0 && path.size() > prefix_.size() && path.starts_with(prefix_)) {
    from = directory_;
    name += prefix_.size();
  }
  // O_NONBLOCK keeps a named pipe from blocking the open; what was opened is
  // checked at once, and only regular files and block devices are read.
  fileNumber_ = ::openat(from, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fileNumber_ < 0) {
    const int error = errno;
    // The open alone cannot tell a missing path or a directory that may not
    // be read from a file that may not be opened, nor name a socket (ENXIO):
    // only then is the path looked up again.
    struct stat info {};
    if (::fstatat(from, name, &info, 0) != 0) {
      if (NamesNothing(errno)) return false;
      FailWithErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) return false;
    if (S_ISSOCK(info.st_mode)) FailNotRegular(info.st_mode);
    FailWithErrno(error);
  }
  struct stat info {};
  if (::fstat(fileNumber_, &info) != 0) FailWithErrno(errno);
  if (S_ISDIR(info.st_mode)) {
    Close();
    return false;
  }
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) FailNotRegular(info.st_mode);
  blockDevice_ = S_ISBLK(info.st_mode);
  length_ = static_cast<std::uint64_t>(info.st_size);
  // A length of 0 may be a file whose content is made as it is read (under
  // /proc, say), so such a file is read until a read returns nothing.
  end_ = S_ISREG(info.st_mode) && info.st_size > 0 ? length_ : UINT64_MAX;
  headSize_ = ReadFrom(fileNumber_, 0, head_, end_);
  return true;
}

void PosixFileAccess::ReadAt(std::uint64_t offset, std::span<char> into) {
  std::size_t done = 0;
  // What the head holds, or knows to be past the end, needs no read.
  const bool wholeFileInHead = headSize_ < head_.size();
  if (offset < headSize_) {
    done = std::min(into.size(), static_cast<std::size_t>(headSize_ - offset));
    std::copy_n(head_.data() + offset, done, into.data());
  }
  if (done < into.size() && !wholeFileInHead) {
    done += ReadFrom(fileNumber_, offset + done, into.subspan(done), end_);
  }
  std::fill(into.begin() + static_cast<std::ptrdiff_t>(done), into.end(), '\0');
}

std::uint64_t PosixFileAccess::FileLength() {
  if (blockDevice_) {
    const off_t end = ::lseek(fileNumber_, 0, SEEK_END);
    if (end < 0) FailWithErrno(errno);
    return static_cast<std::uint64_t>(end);
  }
  return length_;
}

void PosixFileAccess::Close() noexcept {
  if (fileNumber_ >= 0) ::close(fileNumber_);
  fileNumber_ = -1;
}

}  // namespace tarvolin
