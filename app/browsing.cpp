#include "app/browsing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "common/ascii_case.h"
#include "common/path_name.h"

namespace tarvolin {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Sorts in NameLess order. Each name is lowered once, and lowered names
// compare byte by byte as unsigned values, which is NameLess's order up to
// its tie-break on the names themselves.
void SortNames(std::vector<std::string>& names) {
  struct Keyed {
    std::string Lowered;
    std::string Name;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string lowered = name;
    for (char& c : lowered) c = LowerAscii(c);
    keyed.push_back({std::move(lowered), std::move(name)});
  }
  const auto less = [](const Keyed& a, const Keyed& b) {
    if (const int order = a.Lowered.compare(b.Lowered); order != 0) return order < 0;
    return a.Name < b.Name;
  };
  // A folder of many thousands of files is sorted in parts on threads of
  // their own, then merged: the window waits for it to list the first names.
  constexpr std::size_t PartFrom = 16384;
  const std::size_t parts =
      keyed.size() < 2 * PartFrom
          ? 1
          : std::min<std::size_t>(
                {4, keyed.size() / PartFrom, std::max(1U, std::thread::hardware_concurrency())});
  std::vector<std::size_t> bounds;
  for (std::size_t part = 0; part <= parts; ++part) bounds.push_back(keyed.size() * part / parts);
  {
    std::vector<std::jthread> sorters;
    for (std::size_t part = 1; part < parts; ++part) {
      sorters.emplace_back([&, part] {
        std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(bounds[part]),
                  keyed.begin() + static_cast<std::ptrdiff_t>(bounds[part + 1]), less);
      });
    }
    std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(bounds[1]), less);
  }
  for (std::size_t part = 1; part < parts; ++part) {
    std::inplace_merge(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(bounds[part]),
                       keyed.begin() + static_cast<std::ptrdiff_t>(bounds[part + 1]), less);
  }
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].Name);
}

}  // namespace

namespace {

// The entries in the order the file system gives them.
DirectoryEntries ReadUnsorted(const std::string& directory) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) throw BrowseFailure(std::strerror(errno));
  DirectoryEntries entries;
  const int fd = ::dirfd(dir.get());
  // readdir gives null both at the end and on a failure, which only errno
  // tells apart: a listing cut short by a failing disk or server is no
  // listing.
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The entry's type comes with its name on most file systems; a link, or
    // a type the file system does not give, is asked of stat, which follows
    // links, so a link is listed as what it points to and a dangling link is
    // neither and is left out.
    bool isDirectory = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(fd, entry->d_name, &info, 0) != 0) continue;
      isDirectory = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    if (isDirectory) {
      if (!IsHidden(name)) entries.Subdirectories.push_back(name);
    } else if (isFile) {
      entries.Files.push_back(name);
    }
  }
  if (errno != 0) throw BrowseFailure(std::strerror(errno));
  return entries;
}

bool SameEntries(const DirectoryEntries& a, const DirectoryEntries& b) {
  return a.Files == b.Files && a.Subdirectories == b.Subdirectories;
}

}  // namespace

DirectoryEntries ReadDirectory(const std::string& directory) {
  DirectoryEntries entries = ReadUnsorted(directory);
  SortNames(entries.Subdirectories);
  SortNames(entries.Files);
  return entries;
}

std::shared_ptr<const DirectoryListing> ReadListing(
    const std::string& directory, const std::shared_ptr<const DirectoryListing>& previous) {
  DirectoryEntries unsorted = ReadUnsorted(directory);
  if (previous && previous->Directory == directory && SameEntries(unsorted, previous->Unsorted)) {
    return previous;
  }
  auto listing = std::make_shared<DirectoryListing>();
  listing->Directory = directory;
  listing->Sorted = unsorted;
  listing->Unsorted = std::move(unsorted);
  SortNames(listing->Sorted.Subdirectories);
  SortNames(listing->Sorted.Files);
  return listing;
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
