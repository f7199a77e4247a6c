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

int ListDirectory(int descriptor, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* stream = ::fdopendir(descriptor);
  if (stream == nullptr) {
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entry->d_type});
  }
  ::closedir(stream);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });
  return 0;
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
  if (enterOnce_) {
    struct stat info {};
    // Links may lead back into a directory already walked, even an ancestor.
    if (::fstat(descriptor, &info) == 0 && !entered_.emplace(info.st_dev, info.st_ino).second) {
      ::close(descriptor);
      return;
    }
  }
  Listed listed;
  listed.Path = path;
  if (const int error = ListDirectory(descriptor, listed.Entries); error != 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(error));
    return;
  }
  listed_.push_back(std::move(listed));
}

bool TreeWalk::Next(std::string& path, unsigned char& kind) {
  while (!listed_.empty()) {
    Listed& top = listed_.back();
    if (top.Position == top.Entries.size()) {
      listed_.pop_back();
      continue;
    }
    const DirectoryEntry& entry = top.Entries[top.Position++];
    path = top.Path;
    if (path.back() != '/') path += '/';
    path += entry.Name;
    kind = entry.Kind;
    return true;
  }
  return false;
}

}  // namespace tarvolin::scan
