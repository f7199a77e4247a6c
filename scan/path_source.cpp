#include "scan/path_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "scan/escape.h"
#include "scan/standard_input.h"

namespace tarvolin::cli {

void Diagnostics::Error(const std::string& message) {
  AnyError = true;
  Hint(message);
}

void Diagnostics::Hint(const std::string& message) {
  if (Tell) {
    Tell(message);
    return;
  }
  if (BeforeMessage) BeforeMessage();
  std::fprintf(stderr, "tarvolin-cli: %s\n", TerminalSafe(message).c_str());
}

PathSource::PathSource(Settings settings, Diagnostics& diagnostics)
    : settings_(std::move(settings)), diagnostics_(diagnostics) {}

PathSource::~PathSource() {
  if (list_ != nullptr && list_ != stdin) std::fclose(list_);
}

bool PathSource::Next(std::string& path) {
  Listing unused;
  return Next(path, unused);
}

bool PathSource::Next(std::string& path, Listing& listing) {
  listing = {};
  while (true) {
    if (!tree_.empty()) {
      if (NextInTree(path, listing)) return true;
      continue;
    }
    bool isArgument = false;
    if (!NextGiven(path, isArgument)) return false;
    if (isArgument && path == StandardInputPath) return true;
    struct stat info {};
    // Only a scan needs to know whether a given path is a directory; the
    // analysis makes its own existence check.
    if (settings_.Recursive && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      if (MayScan(path, info)) Enter(path, path.c_str(), {});
      continue;
    }
    return true;
  }
}

bool PathSource::NextGiven(std::string& path, bool& isArgument) {
  isArgument = argument_ < settings_.Arguments.size();
  if (isArgument) {
    path = settings_.Arguments[argument_++];
    return true;
  }
  if (!settings_.FilesFrom) return false;
  if (!listOpened_) {
    listOpened_ = true;
    if (*settings_.FilesFrom == "-") {
      list_ = stdin;
    } else {
      list_ = std::fopen(settings_.FilesFrom->c_str(), "rbe");
      if (list_ == nullptr) {
        diagnostics_.Error("cannot read " + *settings_.FilesFrom + ": " + std::strerror(errno));
        return false;
      }
    }
  }
  if (list_ == nullptr || listEnded_) return false;
  return NextListed(path);
}

std::string PathSource::ListName() const {
  return *settings_.FilesFrom == "-" ? "standard input" : *settings_.FilesFrom;
}

// Reads what the list has ready, in one read, so that a list still being
// written (a pipe from find) is scanned as it comes. False at its end, or
// when the read failed (ListError_ then says why).
bool PathSource::RefillList() {
  if (listBuffer_.empty()) listBuffer_.resize(64 * 1024);
  listAt_ = listEnd_ = 0;
  while (true) {
    const ssize_t got = ::read(::fileno(list_), listBuffer_.data(), listBuffer_.size());
    if (got >= 0) {
      listEnd_ = static_cast<std::size_t>(got);
      return got > 0;
    }
    if (errno != EINTR) {
      listError_ = errno;
      return false;
    }
  }
}

// The next path of the list. A path cannot hold a NUL byte, nor be longer
// than the system allows, so such entries are told and skipped; a long one
// is not held beyond that limit, however long it runs. The list is searched
// for its delimiters a buffer at a time.
bool PathSource::NextListed(std::string& path) {
  constexpr std::size_t Longest = PATH_MAX - 1;  // PATH_MAX counts the closing NUL
  const char delimiter = settings_.ListDelimiter;
  while (true) {
    path.clear();
    bool tooLong = false;
    bool holdsNul = false;
    bool ended = false;
    while (true) {
      if (listAt_ == listEnd_ && !RefillList()) {
        ended = true;
        break;
      }
      const char* start = listBuffer_.data() + listAt_;
      const std::size_t left = listEnd_ - listAt_;
      const auto* stop = static_cast<const char*>(std::memchr(start, delimiter, left));
      const std::size_t length = stop != nullptr ? static_cast<std::size_t>(stop - start) : left;
      if (delimiter != '\0' && std::memchr(start, '\0', length) != nullptr) holdsNul = true;
      const std::size_t room = Longest - path.size();
      if (length > room) tooLong = true;
      path.append(start, std::min(length, room));
      listAt_ += stop != nullptr ? length + 1 : length;
      if (stop != nullptr) break;
    }
    if (listError_ != 0) {
      diagnostics_.Error("cannot read " + ListName() + ": " + std::strerror(listError_));
      listEnded_ = true;
      return false;
    }
    if (tooLong) {
      diagnostics_.Error(ListName() + ": skipped a path longer than " + std::to_string(Longest) +
                         " bytes");
    } else if (holdsNul) {
      diagnostics_.Error(ListName() + ": skipped a path holding a NUL byte: " + path);
    } else if (!path.empty()) {
      if (path == StandardInputPath) path = "./-";
      return true;
    }
    if (ended) {
      listEnded_ = true;
      return false;
    }
  }
}

// A given directory is scanned unless it is on a pseudo file system: those
// are left alone even when named, since a scan would read every file there.
bool PathSource::MayScan(const std::string& directory, const struct stat& info) {
  if (!pseudo_) pseudo_ = PseudoFileSystems::Mounted();
  if (const std::string* type = pseudo_->TypeOn(info.st_dev)) {
    diagnostics_.Error(directory + " is on a pseudo file system (" + *type +
                       "), which a scan does not read; name its files to analyse them");
    return false;
  }
  scannedDevice_ = info.st_dev;
  return true;
}

// Beneath a given directory, a scan does not go into a pseudo file system,
// nor into any other file system with --one-file-system. Info is what stat
// says of the directory: through a link (with FollowLinks), what counts is
// where it leads.
bool PathSource::MayDescend(const struct stat& info) const {
  if (pseudo_->TypeOn(info.st_dev) != nullptr) return false;
  return !settings_.OneFileSystem || info.st_dev == scannedDevice_;
}

namespace {

// A call a signal interrupted is made again, but only so often (a FUSE server
// can interrupt every one).
constexpr int InterruptedCallRetries = 100;

unsigned char KindOf(mode_t mode) {
  return S_ISLNK(mode) ? DT_LNK : S_ISDIR(mode) ? DT_DIR : S_ISREG(mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

// Opens the directory Name from the expected parent (a given directory from
// the working directory, by its whole path and through its links), checks
// that it is still the directory the parent listed, and lists it.
void PathSource::Enter(const std::string& directory, const char* name, const Expected& expected) {
  const Directory* parent = expected.Parent;
  const int from = parent != nullptr ? parent->Open->Descriptor() : AT_FDCWD;
  const bool followsLinks = parent == nullptr || expected.FollowedLink;
  const auto replaced = [&] {
    diagnostics_.Error("cannot read directory " + directory +
                       ": no longer the directory its parent listed");
  };
  // Asked before the open, so that a file system a scan does not go into is
  // not even opened (an automount would mount). A directory stat cannot see
  // is opened all the same: the open tells why it cannot be read.
  struct stat before {};
  bool known = false;
  if (parent != nullptr &&
      ::fstatat(from, name, &before, followsLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
    known = true;
    if (!S_ISDIR(before.st_mode)) return replaced();
    if (!MayDescend(before)) return;
  }
  const int descriptor =
      ::openat(from, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followsLinks ? 0 : O_NOFOLLOW));
  if (descriptor < 0) {
    if (!followsLinks && (errno == ELOOP || errno == ENOTDIR)) return replaced();
    diagnostics_.Error("cannot read directory " + directory + ": " + std::strerror(errno));
    return;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    diagnostics_.Error("cannot read directory " + directory + ": " + std::strerror(errno));
    ::close(descriptor);
    return;
  }
  // Closed with the last batch that holds one of its files.
  auto open = std::make_shared<const WalkedDirectory>(descriptor, info.st_dev);
  if (known && (info.st_dev != before.st_dev || info.st_ino != before.st_ino)) return replaced();
  // Links may lead back into a directory already scanned, even an ancestor:
  // each is entered once, known by its device and inode.
  if (settings_.FollowLinks && !entered_.emplace(info.st_dev, info.st_ino).second) return;
  Directory entered;
  entered.Path = directory;
  entered.Open = std::move(open);
  List(entered);
  // Byte order, as strcmp sorts, whatever the locale.
  std::sort(entered.Entries.begin(), entered.Entries.end(),
            [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
  tree_.push_back(std::move(entered));
}

// Reads every entry of Directory. A listing that fails partway keeps what it
// read, and the failure is told: the scan's answer is then incomplete, and
// says so.
bool PathSource::List(Directory& directory) {
  alignas(dirent64) char buffer[32 * 1024];
  const int descriptor = directory.Open->Descriptor();
  int interrupted = 0;
  while (true) {
    const ssize_t got = ::getdents64(descriptor, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR && interrupted++ < InterruptedCallRetries) continue;
      diagnostics_.Error("cannot read directory " + directory.Path + ": " + std::strerror(errno));
      return false;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      directory.Entries.push_back({std::string(name), entry->d_type, entry->d_ino});
    }
  }
}

bool PathSource::NextInTree(std::string& path, Listing& listing) {
  Directory& top = tree_.back();
  if (top.Position == top.Entries.size()) {
    tree_.pop_back();
    return false;
  }
  const Entry& entry = top.Entries[top.Position++];
  path = top.Path;
  if (path.back() != '/') path += '/';
  path += entry.Name;
  const int directory = top.Open->Descriptor();
  unsigned char kind = entry.Kind;
  ino_t inode = entry.Inode;
  struct stat info {};
  if (kind == DT_UNKNOWN) {
    if (::fstatat(directory, entry.Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    kind = KindOf(info.st_mode);
    inode = info.st_ino;
  }
  bool followed = false;
  if (kind == DT_LNK) {
    // Left out unless followed, as find does: a link's file is usually met
    // under its own name too, and a link to a directory could make a loop.
    // A dangling or looping link is left out either way.
    if (!settings_.FollowLinks || ::fstatat(directory, entry.Name.c_str(), &info, 0) != 0)
      return false;
    followed = true;
    kind = KindOf(info.st_mode);
  }
  if (kind == DT_DIR) {
    Enter(path, entry.Name.c_str(), {&top, followed});  // may invalidate Top
    return false;
  }
  if (kind != DT_REG) return false;
  listing = {top.Open, followed ? 0 : inode, followed};
  return true;
}

}  // namespace tarvolin::cli
