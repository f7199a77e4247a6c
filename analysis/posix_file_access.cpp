#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "analysis/file_access.h"
#include "analysis/mount_table.h"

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

// A call a signal interrupted is made again, but only so often: a file whose
// every read is interrupted (a FUSE server can answer so) then fails with
// "Interrupted system call" instead of holding the run for ever.
constexpr int InterruptedCallRetries = 100;

// Root may open any file without updating its access time; anyone else, only
// their own files. A survey then leaves no trace in the files it reads.
bool MayOpenEveryFileWithoutAccessTime() {
  static const bool root = ::geteuid() == 0;
  return root;
}

int OpenFrom(int from, const char* name, int extraFlags) {
  const int Flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags;
  int flags = Flags | (MayOpenEveryFileWithoutAccessTime() ? O_NOATIME : 0);
  for (int attempt = 0;; ++attempt) {
    const int fd = ::openat(from, name, flags);
    if (fd >= 0) return fd;
    if (errno == EPERM && flags != Flags) {
      // Root without the capability over this file (in a user namespace,
      // say) opens it as anyone would.
      flags = Flags;
      continue;
    }
    if (errno != EINTR || attempt == InterruptedCallRetries) return -1;
  }
}

// A file of a kernel's pseudo file system that not everyone may read is left
// alone: such files include streams that hand each byte to one reader only
// (/proc/kmsg takes messages out of the kernel's log as they are read), and
// the private state of processes. The files of tracefs and debugfs are left
// alone whatever their mode: they serve the kernel's debuggers, and reading
// some of them takes what they hold (trace_pipe). Everything else there,
// /proc/version with its length of 0 among it, is read as any file. The file
// system is asked only when a rule could apply: a kernel's streams report a
// length of 0.
void RefusePseudoFileThatReadsConsume(int fd, const struct stat& info) {
  const bool everyoneMayRead = (info.st_mode & S_IROTH) != 0;
  if (everyoneMayRead && info.st_size != 0) return;
  const std::string_view type = PseudoFileSystemHolding(fd);
  if (type.empty()) return;
  if (type == "tracefs" || type == "debugfs") {
    throw AnalysisFailure("Not read (" + std::string(type) + " file)");
  }
  if (!everyoneMayRead) {
    throw AnalysisFailure("Not read (" + std::string(type) + " file that not everyone may read)");
  }
}

// The own files of a caller who is not root are read without updating their
// access time too; where the system refuses, they are read as they are.
void KeepAccessTimeOfOwnFile(int fd, const struct stat& info) {
  static const uid_t caller = ::geteuid();
  if (MayOpenEveryFileWithoutAccessTime() || info.st_uid != caller) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags | O_NOATIME);
}

// Reads Into from Offset until it is full or the file ends (before End, or
// where a read returns nothing); returns how much was read.
std::size_t ReadFrom(int fd, std::uint64_t offset, std::span<char> into, std::uint64_t end) {
  std::size_t done = 0;
  // Regular files and block devices read short only at their end, so the
  // length taken at the open says when no further call is needed.
  end = std::min(end, static_cast<std::uint64_t>(INT64_MAX));
  int interrupted = 0;
  while (done < into.size() && offset < end && done < end - offset) {
    const ssize_t got =
        ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR && interrupted++ < InterruptedCallRetries) continue;
      FailWithErrno(errno);
    }
    if (got == 0) break;  // shorter than when it was opened
    done += static_cast<std::size_t>(got);
  }
  return done;
}

constexpr const char* ReplacedSinceListed = "Not read (no longer the file its directory listed)";

// What a walk listed is a regular file, with the listed inode where the
// listing gave one. A file on another file system than its directory (a
// mount on it) has an inode the listing could not know.
bool IsAsListed(const PosixFileAccess::ListedEntry& listed, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return false;
  return listed.FollowLinks || listed.Inode == 0 || info.st_dev != listed.DirectoryDevice ||
         info.st_ino == listed.Inode;
}

}  // namespace

void PosixFileAccess::LookUpIn(int directory, std::string_view prefix) {
  directory_ = directory;
  prefix_ = prefix;
}

Opened PosixFileAccess::Open(const std::string& path) {
  Close();
  Release();
  headSize_ = 0;
  status_.reset();
  int from = AT_FDCWD;
  const std::string through = std::exchange(through_, {});
  const char* name = path.c_str();
  const std::optional<ListedEntry> listed = std::exchange(listed_, std::nullopt);
  const bool followsLinks = !listed || listed->FollowLinks;
  foundKind_ = 0;
  if (!through.empty()) {
    // Opened as it is named: neither listed nor looked up from a directory.
    name = through.c_str();
  } else if (listed) {
    if (listed->Directory < 0)
      FailWithErrno(listed->DirectoryError ? listed->DirectoryError : EBADF);
    from = listed->Directory;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) name += slash + 1;
  } else if (directory_ >= 0 && path.size() > prefix_.size() && path.starts_with(prefix_)) {
    from = directory_;
    name += prefix_.size();
  }
  // O_NONBLOCK keeps a named pipe from blocking the open; what was opened is
  // checked at once, and only regular files and block devices are read.
  fileNumber_ = OpenFrom(from, name, followsLinks ? 0 : O_NOFOLLOW);
  if (fileNumber_ < 0) {
    const int error = errno;
    // A listed file that is now a link was replaced since its listing.
    if (!followsLinks && error == ELOOP) throw AnalysisFailure(ReplacedSinceListed);
    // The open alone cannot tell a missing path or a directory that may not
    // be read from a file that may not be opened, nor name a socket (ENXIO):
    // only then is the path looked up again.
    struct stat info {};
    if (::fstatat(from, name, &info, followsLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
      if (!NamesNothing(errno)) FailWithErrno(errno);
      // A link that dangles or loops is still a link.
      if (::fstatat(from, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        foundKind_ = S_IFLNK;
      return Opened::Nothing;
    }
    foundKind_ = info.st_mode & S_IFMT;
    // No regular file fails an open with ENXIO: a socket stood in the listed
    // file's place at the open, whatever stands there now.
    if (listed)
      throw AnalysisFailure(S_ISREG(info.st_mode) && error != ENXIO ? std::strerror(error)
                                                                    : ReplacedSinceListed);
    if (S_ISDIR(info.st_mode)) return Opened::Directory;
    if (S_ISSOCK(info.st_mode)) FailNotRegular(info.st_mode);
    FailWithErrno(error);
  }
  // Whatever the listing said and whoever asks, what was opened is looked at
  // before it is read: a pipe or a socket may have been put in the place of
  // a listed file between the listing and the open.
  struct stat info {};
  if (::fstat(fileNumber_, &info) != 0) FailWithErrno(errno);
  foundKind_ = info.st_mode & S_IFMT;
  if (listed && !IsAsListed(*listed, info)) {
    Close();
    throw AnalysisFailure(ReplacedSinceListed);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fileNumber_);
    fileNumber_ = -1;
    return Opened::Directory;
  }
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) FailNotRegular(info.st_mode);
  RefusePseudoFileThatReadsConsume(fileNumber_, info);
  KeepAccessTimeOfOwnFile(fileNumber_, info);
  status_ = FileStatus{static_cast<std::uint64_t>(info.st_size),
                       static_cast<std::int64_t>(info.st_mtim.tv_sec)};
  blockDevice_ = S_ISBLK(info.st_mode);
  length_ = static_cast<std::uint64_t>(info.st_size);
  lengthKnown_ = true;
  // A length of 0 may be a file whose content is made as it is read (under
  // /proc, say), so such a file is read until a read returns nothing.
  end_ = S_ISREG(info.st_mode) && info.st_size > 0 ? length_ : UINT64_MAX;
  headSize_ = ReadFrom(fileNumber_, 0, head_, end_);
  bytesRead_ += headSize_;
  return Opened::File;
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
    const std::size_t read = ReadFrom(fileNumber_, offset + done, into.subspan(done), end_);
    bytesRead_ += read;
    done += read;
  }
  std::fill(into.begin() + static_cast<std::ptrdiff_t>(done), into.end(), '\0');
}

std::uint64_t PosixFileAccess::FileLength() {
  if (blockDevice_) {
    const off_t end = ::lseek(fileNumber_, 0, SEEK_END);
    if (end < 0) FailWithErrno(errno);
    return static_cast<std::uint64_t>(end);
  }
  if (!lengthKnown_) {
    struct stat info {};
    if (::fstat(fileNumber_, &info) != 0) FailWithErrno(errno);
    length_ = static_cast<std::uint64_t>(info.st_size);
    lengthKnown_ = true;
  }
  return length_;
}

void PosixFileAccess::Close() noexcept {
  if (fileNumber_ >= 0) {
    if (keepOpen_) {
      Release();
      kept_ = fileNumber_;
    } else {
      ::close(fileNumber_);
    }
  }
  fileNumber_ = -1;
}

void PosixFileAccess::Release() noexcept {
  if (kept_ >= 0) ::close(kept_);
  kept_ = -1;
}

}  // namespace tarvolin
