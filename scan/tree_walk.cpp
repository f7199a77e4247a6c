#include "scan/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tarvolin::scan {

namespace {

// A call a signal interrupted is made again, but only so often (a FUSE server
// can interrupt every one).
constexpr int InterruptedCallRetries = 100;

}  // namespace

int ListDirectory(int descriptor, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  // The stream reads a copy of the descriptor, which it closes; the walk
  // keeps the descriptor to open the entries from.
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  DIR* stream = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (stream == nullptr) {
    const int error = errno;
    if (copy >= 0) ::close(copy);
    return error;
  }
  int error = 0;
  int interrupted = 0;
  while (true) {
    // Only errno tells the end of the listing from a failure to read it.
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) {
      if (errno == EINTR && interrupted++ < InterruptedCallRetries) continue;
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entry->d_type, entry->d_ino});
  }
  ::closedir(stream);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
  return error;
}

TreeWalk::TreeWalk(Diagnostics& diagnostics, bool enterOnce)
    : diagnostics_(diagnostics), enterOnce_(enterOnce) {}

void TreeWalk::Enter(const std::string& path) {
  // As opendir opens a directory.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    return;
  }
  List(path, descriptor);
}

void TreeWalk::Enter(const std::string& path, const Current& entry, bool followedLink,
                     const struct stat& before) {
  const auto replaced = [&] {
    diagnostics_.Error("cannot read directory " + path +
                       ": no longer the directory its parent listed");
  };
  const int descriptor =
      ::openat(entry.Directory->Descriptor(), entry.Name,
               O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC | (followedLink ? 0 : O_NOFOLLOW));
  if (descriptor < 0) {
    // A link or a file in the place of the directory.
    if (!followedLink && (errno == ELOOP || errno == ENOTDIR)) return replaced();
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    return;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || info.st_dev != before.st_dev ||
      info.st_ino != before.st_ino) {
    ::close(descriptor);
    return replaced();
  }
  List(path, descriptor);
}

// Takes over Descriptor, held from then on by the walk and by the batches
// that hold the directory's files.
void TreeWalk::List(const std::string& path, int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    ::close(descriptor);
    return;
  }
  Listed listed;
  listed.Path = path;
  listed.Open = std::make_shared<const WalkedDirectory>(descriptor, info.st_dev);
  // Links may lead back into a directory already walked, even an ancestor.
  if (enterOnce_ && !entered_.emplace(info.st_dev, info.st_ino).second) return;
  if (const int error = ListDirectory(descriptor, listed.Entries); error != 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(error));
  }
  listed_.push_back(std::move(listed));
}

bool TreeWalk::Next(std::string& path, Current& entry) {
  while (!listed_.empty()) {
    Listed& top = listed_.back();
    if (top.Position == top.Entries.size()) {
      listed_.pop_back();
      continue;
    }
    const DirectoryEntry& listed = top.Entries[top.Position++];
    path = top.Path;
    if (path.back() != '/') path += '/';
    path += listed.Name;
    entry.Directory = top.Open;
    entry.Name = path.c_str() + (path.size() - listed.Name.size());
    entry.Kind = listed.Kind;
    entry.Inode = listed.Inode;
    return true;
  }
  return false;
}

}  // namespace tarvolin::scan
