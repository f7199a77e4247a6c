#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/mount_table.h"
#include "scan/diagnostics.h"
#include "scan/path_list.h"
#include "scan/shard.h"
#include "scan/tree_walk.h"

namespace tarvolin::scan {

// The paths to analyse, in order and one at a time, so that a scan of a huge
// tree never holds the whole list: the command-line arguments, then the lines
// of a list file, each directory expanded depth first when scanning
// recursively. Beneath a directory, symbolic links are left out unless
// FollowLinks; then they count as what they point at, and no directory is
// entered twice, so that a loop of links ends. A given path is taken through
// its links either way.
//
// Beneath a given directory, nothing is looked up by its whole path: each
// directory is opened from its parent, each file from its directory (see
// Listing), by name and never through a link unless followed on purpose, and
// each must still be what the listing said. An entry replaced meanwhile, by a
// link to somewhere else, say, is told and left out, never followed; and a
// tree deeper than the system's longest path is walked to its end. A listing
// that fails partway is told too.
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
    // Only the paths of this shard are given, whether named, listed or
    // found in a tree. A walk shares out the directories SubtreeDepth
    // beneath a given one whole (see DescendRule), and the files above them
    // by their own paths; one that follows links walks every directory and
    // shares out files alone, since which of two paths of one directory it
    // enters depends on the directories walked before.
    std::optional<Shard> OnlyShard;
    // Threads that list the directories of a recursive scan ahead of it;
    // none: the scan lists each as it comes to it.
    unsigned ListingThreads = 0;
  };

  PathSource(Settings settings, Diagnostics& diagnostics);

  // The next path, or false when there are no more.
  bool Next(std::string& path);
  // The same, with where a walk found it (Listing), to open it from there.
  bool Next(std::string& path, Listing& listing);
  // Whether paths may come from walks, whose directories are held open.
  bool Walks() const { return settings_.Recursive; }

 private:
  bool NextOfAnyShard(std::string& path, Listing& listing);
  bool NextGiven(std::string& path, bool& isArgument);
  bool NextInTree(std::string& path, Listing& listing);
  bool MayScan(const std::string& directory, const struct stat& info);
  bool MayDescend(const struct stat& info) const;

  Settings settings_;
  Diagnostics& diagnostics_;
  std::size_t argument_ = 0;
  std::optional<PathList> list_;
  // Read when the first directory is scanned. The walk's listing threads
  // read it through descend_: it is made before the walk, so that it is let
  // go only after the walk has stopped them.
  std::optional<MountedPseudoFileSystems> pseudo_;
  TreeWalk walk_;
  bool walking_ = false;     // a given directory's entries are being walked
  bool inSubtree_ = false;   // the last path lies in a subtree of this shard's
  dev_t scannedDevice_ = 0;  // of the given directory being scanned
  DescendRule descend_;      // the same rules, for the walk to apply
};

}  // namespace tarvolin::scan
