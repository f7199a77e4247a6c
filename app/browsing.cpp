#include "app/browsing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "common/ascii_case.h"
#include "common/path_name.h"

namespace tarvolin {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// A name with its letters lowered, so that it is lowered once for a sort.
// Lowered names compare byte by byte as unsigned values, which is NameLess's
// order up to its tie-break on the names themselves.
struct Keyed {
  std::string Lowered;
  std::string Name;
};

bool KeyedLess(const Keyed& a, const Keyed& b) {
  if (const int order = a.Lowered.compare(b.Lowered); order != 0) return order < 0;
  return a.Name < b.Name;
}

std::vector<Keyed> SortedPart(std::vector<std::string> names) {
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string lowered = name;
    for (char& c : lowered) c = LowerAscii(c);
    keyed.push_back({std::move(lowered), std::move(name)});
  }
  std::sort(keyed.begin(), keyed.end(), KeyedLess);
  return keyed;
}

// How many names a part of a sort holds: a folder of many thousands of files
// is sorted in parts, each on a thread of its own from the moment the
// directory has given that many, while the rest is still being read; the
// parts are merged at the end. The window waits for the sort to list the
// first names.
constexpr std::size_t PartSize = 32768;

// Sorts names in NameLess order, handed over in parts.
class PartSorter {
 public:
  void Add(std::vector<std::string> part) {
    std::vector<Keyed>& slot = parts_.emplace_back();
    try {
      sorters_.emplace_back(
          [&slot, part = std::move(part)]() mutable { slot = SortedPart(std::move(part)); });
    } catch (const std::system_error&) {
      slot = SortedPart(std::move(part));  // no thread to be had: sorted here
    }
  }

  // Every name handed over, in order, once every part is sorted.
  std::vector<std::string> Merged() {
    sorters_.clear();  // joins them
    std::size_t total = 0;
    for (const std::vector<Keyed>& part : parts_) total += part.size();
    std::vector<std::string> names;
    names.reserve(total);
    // The least name of each part's rest, least first.
    std::vector<std::pair<std::size_t, std::size_t>> heads;  // part, position
    const auto later = [this](const auto& a, const auto& b) {
      return KeyedLess(parts_[b.first][b.second], parts_[a.first][a.second]);
    };
    for (std::size_t part = 0; part < parts_.size(); ++part) {
      if (!parts_[part].empty()) heads.emplace_back(part, 0);
    }
    std::make_heap(heads.begin(), heads.end(), later);
    while (!heads.empty()) {
      std::pop_heap(heads.begin(), heads.end(), later);
      auto& [part, position] = heads.back();
      names.push_back(std::move(parts_[part][position].Name));
      if (++position < parts_[part].size()) {
        std::push_heap(heads.begin(), heads.end(), later);
      } else {
        heads.pop_back();
      }
    }
    parts_.clear();
    return names;
  }

 private:
  std::deque<std::vector<Keyed>> parts_;  // stays put as parts are added
  std::vector<std::jthread> sorters_;     // ended before the parts go
};

// Hands the names of Names from Handed on to Sorter, and moves Handed on.
void HandOver(const std::vector<std::string>& names, std::size_t& handed, PartSorter& sorter) {
  sorter.Add(
      std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(handed), names.end()));
  handed = names.size();
}

void SortNames(std::vector<std::string>& names) {
  PartSorter sorter;
  for (std::size_t start = 0; start < names.size(); start += PartSize) {
    const std::size_t end = std::min(names.size(), start + PartSize);
    sorter.Add(std::vector<std::string>(
        std::make_move_iterator(names.begin() + static_cast<std::ptrdiff_t>(start)),
        std::make_move_iterator(names.begin() + static_cast<std::ptrdiff_t>(end))));
  }
  names = sorter.Merged();
}

}  // namespace

namespace {

// The entries in the order the file system gives them.
// Files, as the directory gives them, are handed to Files in parts as they
// come, where it is given; the caller hands over the rest.
DirectoryEntries ReadUnsorted(const std::string& directory, PartSorter* files = nullptr,
                              std::size_t* handed = nullptr) {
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
      if (files != nullptr && entries.Files.size() - *handed == PartSize) {
        HandOver(entries.Files, *handed, *files);
      }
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
  PartSorter files;
  std::size_t handed = 0;
  DirectoryEntries unsorted = ReadUnsorted(directory, &files, &handed);
  if (previous && previous->Directory == directory && SameEntries(unsorted, previous->Unsorted)) {
    return previous;
  }
  auto listing = std::make_shared<DirectoryListing>();
  listing->Directory = directory;
  listing->Sorted.Subdirectories = unsorted.Subdirectories;
  SortNames(listing->Sorted.Subdirectories);
  HandOver(unsorted.Files, handed, files);
  listing->Sorted.Files = files.Merged();
  listing->Unsorted = std::move(unsorted);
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
