#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvolin {

// A failure to open or read a file. Its message is the text shown to the user.
class AnalysisFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How many bytes of a file's start one read takes at the open. It serves the
// sample and every window of the header chain that lies inside it, which for
// nearly every file is all of them: an executable's new header is seldom
// more than a few hundred bytes in. A reader that wants more of the file at
// once may raise it; 4 KiB costs no more than 128 bytes to read from the page
// cache.
inline constexpr std::size_t HeadLength = 4096;

// What an open found at a path.
enum class Opened : std::uint8_t {
  // A file: it is open, its head read.
  File,
  // No file: the path is missing, or a link that dangles or loops.
  Nothing,
  // A directory, which names no file either.
  Directory,
};

// The one way the analysis reaches files: one file at a time, opened once for
// a run, its head read at the open, further stretches read by absolute
// position from the same open file, and closed when the run ends. An object
// serves one run after the other, never two at once.
class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Opens Path and reads its head, closing any file opened before, and says
  // what it found there: Nothing and Directory name no file to read. Throws
  // AnalysisFailure for every other failure, with the system's description
  // ("Permission denied", "File name too long").
  virtual Opened Open(const std::string& path) = 0;

  // The file's first bytes as read at the open: the head's length of them, or
  // fewer when the file ended sooner, and then every later position reads as
  // 00. They stay after Close, until the next Open, so that a front-end can
  // hand them to another reader once the run is over; empty when the last
  // Open found no file or failed.
  virtual std::string_view Head() const = 0;

  // Fills Into with the bytes from Offset on; positions at or past the end of
  // the file read as 00. Throws AnalysisFailure.
  virtual void ReadAt(std::uint64_t offset, std::span<char> into) = 0;

  // The file's length in bytes. Throws AnalysisFailure.
  virtual std::uint64_t FileLength() = 0;

  // Closes the file, if one is open. Never fails.
  virtual void Close() noexcept = 0;

  // The kind of file (S_IFMT of its mode) the last Open found at its path,
  // a failed one too, kept after Close: a regular file, a directory, a pipe,
  // a socket, a device, a link it would not follow; 0 where it found nothing
  // or cannot tell.
  virtual unsigned FoundKind() const { return 0; }
};

// Files on disk, through POSIX calls. Opens read-only and non-blocking, and
// reads only regular files and block devices: a named pipe, socket or
// terminal is refused with a failure instead of blocking the run, and so is
// a file of a pseudo file system that not everyone may read (/proc/kmsg,
// whose reads take the kernel's messages from their reader). Reads leave the
// access time alone where the caller may ask so: root, or the file's owner.
class PosixFileAccess final : public FileAccess {
 public:
  // HeadLength bytes are read at each open.
  explicit PosixFileAccess(std::size_t headLength = HeadLength) : head_(headLength) {}
  PosixFileAccess(const PosixFileAccess&) = delete;
  PosixFileAccess& operator=(const PosixFileAccess&) = delete;
  ~PosixFileAccess() override {
    Close();
    Release();
  }

  Opened Open(const std::string& path) override;
  std::string_view Head() const override { return {head_.data(), headSize_}; }

  // Looks up the paths that begin with Prefix (a directory's path and its
  // slash) from Directory, an open descriptor of that directory that the
  // caller keeps open: only the rest of the path is then walked, as openat
  // does. Other paths, and every path while Directory is -1, are looked up
  // as they are.
  void LookUpIn(int directory, std::string_view prefix);
  // Looks every path up as it is again, as before any LookUpIn.
  void StopLookingUpIn() noexcept {
    directory_ = -1;
    prefix_.clear();
  }

  // An entry as a walk listed it: the next Open opens the path's last
  // component from Directory, an open descriptor of the directory that
  // listed it, and never through a symbolic link unless FollowLinks. What it
  // opens must still be a regular file, and, where the listing gave one
  // (Inode is not 0) and the file lies on the directory's own file system,
  // the listed inode: anything else was put in its place after the listing,
  // and is closed unread with a failure. The entry serves one Open only.
  struct ListedEntry {
    int Directory = -1;
    dev_t DirectoryDevice = 0;
    ino_t Inode = 0;
    bool FollowLinks = false;
    // Why Directory is -1, when the caller could not reach it: the open
    // then fails with it.
    int DirectoryError = 0;
  };
  void OpenAsListed(const ListedEntry& entry) { listed_ = entry; }

  // The next Open opens Through in place of the path it is given, which
  // stays the file's name: a file its caller holds open, say, reached again
  // through /proc/self/fd so that the caller's offset is left alone. It
  // serves one Open only.
  void OpenThrough(std::string through) { through_ = std::move(through); }

  void ReadAt(std::uint64_t offset, std::span<char> into) override;
  std::uint64_t FileLength() override;
  void Close() noexcept override;

  unsigned FoundKind() const override { return foundKind_; }

  // The bytes read from files so far, all opens together.
  std::uint64_t BytesRead() const { return bytesRead_; }

  // The size and the time of the last change of the file the last Open
  // found, from the look at the open file (fstat) that made sure it is one.
  struct FileStatus {
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;  // since 1970, UTC
  };
  const std::optional<FileStatus>& Status() const { return status_; }

  // Keeps the run's file open after the run has closed it, until the next
  // open or Release, so that a second reader (libmagic) reads it through the
  // same descriptor and the file is opened once.
  void KeepOpenAfterRun(bool keep) { keepOpen_ = keep; }
  // The descriptor kept open after the run, or -1.
  int KeptOpen() const { return kept_; }
  void Release() noexcept;

 private:
  // The handle under which the run's file is open; -1 between runs.
  int fileNumber_ = -1;
  bool keepOpen_ = false;
  int kept_ = -1;
  std::optional<FileStatus> status_;
  int directory_ = -1;
  std::string prefix_;
  std::optional<ListedEntry> listed_;
  std::string through_;
  bool blockDevice_ = false;
  // Where reading stops: a regular file's length at the open, or no limit for
  // a device or a file that reports no length (under /proc, say).
  std::uint64_t end_ = 0;
  std::uint64_t length_ = 0;
  bool lengthKnown_ = false;  // else asked of the open file when first needed
  std::vector<char> head_;
  std::size_t headSize_ = 0;
  std::uint64_t bytesRead_ = 0;
  unsigned foundKind_ = 0;
};

// Files held in memory, for tests, the fuzzer and the benchmark. A failure can
// be armed to strike at the Nth operation (counted from 0 over opens, reads
// the head does not serve, and length queries), as if the file had vanished
// or been locked meanwhile.
// Its head may be shorter than a real file's (0: none), so that every window
// is read, and can fail, on its own.
class MemoryFileAccess final : public FileAccess {
 public:
  explicit MemoryFileAccess(std::size_t headLength = HeadLength) : headLength_(headLength) {}

  void Add(const std::string& path, std::string content);
  // Adds a file whose content stays the caller's, unchanged and alive for as
  // long as this object may read it: nothing is copied.
  void AddUnowned(const std::string& path, std::string_view content);
  void FailFromOperation(int operation, std::string description);

  Opened Open(const std::string& path) override;
  std::string_view Head() const override;
  void ReadAt(std::uint64_t offset, std::span<char> into) override;
  std::uint64_t FileLength() override;
  void Close() noexcept override { open_ = nullptr; }
  // What it holds are regular files.
  unsigned FoundKind() const override;

  int Operations() const { return operations_; }
  int Opens() const { return opens_; }
  bool IsOpen() const { return open_ != nullptr; }

 private:
  void Count();
  std::string_view OpenFile() const;

  struct File {
    std::string Owned;
    std::string_view Content;  // Owned, or the caller's bytes
  };
  std::map<std::string, File, std::less<>> files_;
  std::size_t headLength_;
  std::optional<int> failFrom_;
  std::string failure_;
  const File* open_ = nullptr;
  bool found_ = false;  // by the last Open
  std::string_view head_;
  int operations_ = 0;
  int opens_ = 0;
};

}  // namespace tarvolin
