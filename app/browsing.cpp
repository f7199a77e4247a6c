#include "app/browsing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/ascii_case.h"
#include "common/path_name.h"

namespace tarvolin {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

void SortNames(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), NameLess); }

}  // namespace

DirectoryEntries ReadDirectory(const std::string& directory) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) throw BrowseFailure(std::strerror(errno));
  DirectoryEntries entries;
  const int fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // stat follows symbolic links, so a link is listed as what it points to;
    // a dangling link is neither and is left out.
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, 0) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (!IsHidden(name)) entries.Subdirectories.push_back(name);
    } else if (S_ISREG(info.st_mode)) {
      entries.Files.push_back(name);
    }
  }
  SortNames(entries.Subdirectories);
  SortNames(entries.Files);
  return entries;
}

bool IsHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

bool NameLess(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::vector<std::string> PathChain(const std::string& directory) {
  std::vector<std::string> chain{"/"};
  std::string path;
  std::size_t start = 0;
  while (start < directory.size()) {
    std::size_t end = directory.find('/', start);
    if (end == std::string::npos) end = directory.size();
    if (end > start) {
      path += "/" + directory.substr(start, end - start);
      chain.push_back(path);
    }
    start = end + 1;
  }
  return chain;
}

std::string LastComponent(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  if (trimmed == "/" || trimmed.empty()) return "/";
  return std::string(LastPathComponent(trimmed));
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ParentDirectory(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace tarvolin
