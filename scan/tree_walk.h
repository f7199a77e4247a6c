#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/directory_listing.h"
#include "scan/walked_directory.h"

namespace tarvolin::scan {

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
  // Given threads to list with, the directories ahead are listed on them
  // while the walk goes on (see ListingAhead); what the walk gives stays the
  // same.
  TreeWalk(Diagnostics& diagnostics, bool enterOnce, unsigned listingThreads = 0);

  // Lists the directory at Path, a given one, looked up whole and through
  // its links: its entries come next. One that cannot be read is told as an
  // error and has none; one that fails partway is told and keeps what it
  // listed. Rule is for the directories beneath it.
  void Enter(const std::string& path, const DescendRule& rule);

  // The entry Next gave last, as the walk knows it.
  struct Current {
    std::shared_ptr<const WalkedDirectory> Directory;  // the directory that listed it
    const char* Name = nullptr;                        // its name, the end of the path
    unsigned char Kind = 0;
    ino_t Inode = 0;
    std::size_t Depth = 0;  // beneath the given directory: 1 for its own entries
  };

  // Lists the directory Entry names: opened from the directory that listed
  // it, by name, never through a link unless FollowedLink, and entered only
  // if it is the directory Before says (what fstatat said of it a moment
  // earlier). Anything else put in its place meanwhile is told and left out.
  void Enter(const std::string& path, const Current& entry, bool followedLink,
             const struct stat& before, const DescendRule& rule);

  // Lists the directory Entry names, which the listing gave as a directory:
  // opened from the directory that listed it, by name, never through a link,
  // and entered if it is still a directory and Rule lets the walk in (if not,
  // quietly). Entry is the one Next gave last.
  void EnterListed(const std::string& path, const Current& entry, const DescendRule& rule);

  // The next entry: Path is the directory's path, a slash and the entry's
  // name, and Entry what the walk knows of it. False once every directory
  // entered has been walked through.
  bool Next(std::string& path, Current& entry);

 private:
  struct Listed {
    std::string Path;
    std::shared_ptr<const WalkedDirectory> Open;
    DirectoryEntries Entries;
    std::vector<std::shared_ptr<WantedDirectory>> Subdirectories;  // as listed ahead
    std::size_t Position = 0;
    WalkOrder Order;
  };

  void List(const std::string& path, int descriptor, const DescendRule& rule);
  // Walks Listing's entries next, if it is a directory to enter.
  void Push(const std::string& path, DirectoryListing listing, WalkOrder order);
  // Where the directory entered next stands: the entry Next gave last, or
  // the next given directory.
  WalkOrder NextOrder();

  Diagnostics& diagnostics_;
  bool enterOnce_;
  unsigned listingThreads_;
  std::unique_ptr<ListingAhead> ahead_;        // started with the first directory
  std::uint32_t walks_ = 0;                    // given directories entered so far
  std::vector<Listed> listed_;                 // the directories being walked, innermost last
  std::set<std::pair<dev_t, ino_t>> entered_;  // with EnterOnce
};

}  // namespace tarvolin::scan
