#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scan/diagnostics.h"

namespace tarvolin::scan {

// One entry of a directory's listing: its name, and its kind as the listing
// gave it (a DT_ value of dirent; DT_UNKNOWN where the file system gives none).
struct DirectoryEntry {
  std::string Name;
  unsigned char Kind = 0;
};

// Lists the directory open on Descriptor, which it takes over and closes:
// every entry but "." and "..", in byte order of the names, as strcmp sorts
// them whatever the locale. Returns 0, or the error that kept it from being
// read.
int ListDirectory(int descriptor, std::vector<DirectoryEntry>& entries);

// A depth-first walk of directories, one entry at a time: each directory is
// listed when it is entered, and its entries come, in their order, before
// those after it in the directory above. Which entries are files to scan,
// and which directories to go into, is the caller's choice (see PathSource);
// the walk only lists and keeps the place.
class TreeWalk {
 public:
  // With EnterOnce (a walk that follows links), no directory is entered
  // twice, known by its device and inode, so that a loop of links ends.
  TreeWalk(Diagnostics& diagnostics, bool enterOnce);

  // Lists the directory at Path: its entries come next. One that cannot be
  // read is told as an error and has none.
  void Enter(const std::string& path);

  // The next entry: Path is the directory's path, a slash and the entry's
  // name, and Kind the kind listed for it. False once every directory
  // entered has been walked through.
  bool Next(std::string& path, unsigned char& kind);

 private:
  struct Listed {
    std::string Path;
    std::vector<DirectoryEntry> Entries;
    std::size_t Position = 0;
  };

  Diagnostics& diagnostics_;
  bool enterOnce_;
  std::vector<Listed> listed_;                 // the directories being walked, innermost last
  std::set<std::pair<dev_t, ino_t>> entered_;  // with EnterOnce
};

}  // namespace tarvolin::scan
