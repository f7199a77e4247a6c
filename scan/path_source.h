#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scan/pseudo_file_systems.h"
#include "scan/walked_directory.h"

namespace tarvolin::cli {

// Reports problems met while listing paths (unreadable directories, a list
// file that cannot be read) on standard error, and remembers that one
// happened, for the exit status.
struct Diagnostics {
  bool AnyError = false;
  // Called before each message: the scan erases its progress line there.
  std::function<void()> BeforeMessage;
  // Takes each message instead of standard error, when set (the Python
  // module hands them to its caller).
  std::function<void(const std::string&)> Tell;
  void Error(const std::string& message);
  void Hint(const std::string& message);
};

// The paths to analyse, in order and one at a time, so that a scan of a huge
// tree never holds the whole list: the command-line arguments, then the lines
// of a list file, each directory expanded depth first when scanning
// recursively. Beneath a directory, symbolic links are left out unless
// FollowLinks; then they count as what they point at, and no directory is
// entered twice, so that a loop of links ends. A given path is taken through
// its links either way.
//
// A tree is walked by descriptors: each directory is opened from its parent
// by name, never through a link (unless followed on purpose), and checked to
// be the directory the parent listed; its files are opened from it the same
// way (see Listing). An entry replaced meanwhile, by a link to somewhere
// else, say, is then told and left out, never followed; and no path is ever
// looked up whole, so a tree deeper than the system's longest path is walked
// to its end. A listing that fails partway is told as well as cut short.
//
// The argument "-" is the data on standard input and is given as it is; a
// list line "-" is the file of that name, given as "./-" so that it cannot be
// taken for standard input.
class PathSource {
 public:
  struct Settings {
    std::vector<std::string> Arguments;
    std::optional<std::string> FilesFrom;  // "-" is standard input
    char ListDelimiter = '\n';
    bool Recursive = false;
    // A scan stays on the file system of each directory it was given.
    bool OneFileSystem = false;
    bool FollowLinks = false;
  };

  PathSource(Settings settings, Diagnostics& diagnostics);
  ~PathSource();
  PathSource(const PathSource&) = delete;
  PathSource& operator=(const PathSource&) = delete;

  // The next path, or false when there are no more.
  bool Next(std::string& path);
  // The same, with where a walk found it (Listing), to open it from there.
  bool Next(std::string& path, Listing& listing);
  // Whether the paths may come from walks, with directories held open.
  bool Walks() const { return settings_.Recursive; }

 private:
  struct Entry {
    std::string Name;
    unsigned char Kind;  // d_type
    ino_t Inode;
  };
  struct Directory {
    std::string Path;
    std::shared_ptr<const WalkedDirectory> Open;
    std::vector<Entry> Entries;
    std::size_t Position = 0;
  };
  // What a parent's listing said of a directory about to be entered.
  struct Expected {
    const Directory* Parent = nullptr;
    bool FollowedLink = false;
  };

  bool NextGiven(std::string& path, bool& isArgument);
  bool RefillList();
  bool NextListed(std::string& path);
  std::string ListName() const;
  bool NextInTree(std::string& path, Listing& listing);
  bool MayScan(const std::string& directory, const struct stat& info);
  bool MayDescend(const struct stat& info) const;
  void Enter(const std::string& directory, const char* name, const Expected& expected);
  bool List(Directory& directory);

  Settings settings_;
  Diagnostics& diagnostics_;
  std::size_t argument_ = 0;
  std::FILE* list_ = nullptr;  // read through its descriptor, a buffer at a time
  std::vector<char> listBuffer_;
  std::size_t listAt_ = 0;
  std::size_t listEnd_ = 0;
  int listError_ = 0;
  bool listOpened_ = false;
  bool listEnded_ = false;
  std::vector<Directory> tree_;
  std::optional<PseudoFileSystems> pseudo_;    // read when the first directory is scanned
  dev_t scannedDevice_ = 0;                    // of the given directory being scanned
  std::set<std::pair<dev_t, ino_t>> entered_;  // with FollowLinks
};

}  // namespace tarvolin::cli
