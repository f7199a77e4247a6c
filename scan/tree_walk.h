#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/walked_directory.h"

namespace tarvolin::scan {

// One entry of a directory's listing: its name, its kind as the listing gave
// it (a DT_ value of dirent; DT_UNKNOWN where the file system gives none), and
// its inode number.
struct DirectoryEntry {
  std::string Name;
  unsigned char Kind = 0;
  ino_t Inode = 0;
};

// Lists the directory open on Descriptor, which stays open: every entry but
// "." and "..", in byte order of the names, as strcmp sorts them whatever the
// locale. Returns 0, or the error that kept it from being read to its end;
// Entries then holds what was read before it.
int ListDirectory(int descriptor, std::vector<DirectoryEntry>& entries);

// A depth-first walk of directories by descriptors, one entry at a time: each
// directory is opened from its parent by name and listed when it is entered,
// and its entries come, in their order, before those after it in the
// directory above. Which entries are files to scan, and which directories to
// go into, is the caller's choice (see PathSource); the walk lists, keeps the
// place, and holds each directory open while its entries may be opened.
class TreeWalk {
 public:
  // With EnterOnce (a walk that follows links), no directory is entered
  // twice, known by its device and inode, so that a loop of links ends.
  TreeWalk(Diagnostics& diagnostics, bool enterOnce);

  // Lists the directory at Path, a given one, looked up whole and through
  // its links: its entries come next. One that cannot be read is told as an
  // error and has none; one that fails partway is told and keeps what it
  // listed.
  void Enter(const std::string& path);

  // The entry Next gave last, as the walk knows it.
  struct Current {
    std::shared_ptr<const WalkedDirectory> Directory;  // the directory that listed it
    const char* Name = nullptr;                        // its name, the end of the path
    unsigned char Kind = 0;
    ino_t Inode = 0;
  };

  // Lists the directory Entry names: opened from the directory that listed
  // it, by name, never through a link unless FollowedLink, and entered only
  // if it is the directory Before says (what fstatat said of it a moment
  // earlier). Anything else put in its place meanwhile is told and left out.
  void Enter(const std::string& path, const Current& entry, bool followedLink,
             const struct stat& before);

  // The next entry: Path is the directory's path, a slash and the entry's
  // name, and Entry what the walk knows of it. False once every directory
  // entered has been walked through.
  bool Next(std::string& path, Current& entry);

 private:
  struct Listed {
    std::string Path;
    std::shared_ptr<const WalkedDirectory> Open;
    std::vector<DirectoryEntry> Entries;
    std::size_t Position = 0;
  };

  void List(const std::string& path, int descriptor);

  Diagnostics& diagnostics_;
  bool enterOnce_;
  std::vector<Listed> listed_;                 // the directories being walked, innermost last
  std::set<std::pair<dev_t, ino_t>> entered_;  // with EnterOnce
};

}  // namespace tarvolin::scan
