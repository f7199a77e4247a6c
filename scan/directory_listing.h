#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/mount_table.h"
#include "scan/shard.h"
#include "scan/walked_directory.h"

namespace tarvolin::scan {

// One entry of a directory's listing: where its name stands in the listing's
// names, its kind as the listing gave it (a DT_ value of dirent; DT_UNKNOWN
// where the file system gives none), and its inode number.
struct DirectoryEntry {
  std::uint32_t NameAt = 0;
  std::uint32_t NameLength = 0;
  unsigned char Kind = 0;
  ino_t Inode = 0;
};

// A directory's entries, every one but "." and "..", in byte order of the
// names, as strcmp sorts them whatever the locale. The names are kept back to
// back in one string, so that a listing is two allocations however many
// entries it has.
struct DirectoryEntries {
  std::string Names;
  std::vector<DirectoryEntry> Entries;

  std::string_view NameOf(const DirectoryEntry& entry) const {
    return std::string_view(Names).substr(entry.NameAt, entry.NameLength);
  }
};

// Lists the directory open on Descriptor, which stays open. Returns 0, or the
// error that kept it from being read to its end; Listed then holds what was
// read before it.
int ListDirectory(int descriptor, DirectoryEntries& listed);

// Which directories a walk goes into: none on a pseudo file system, and with
// OneFileSystem none on another file system than Device's; with Subtrees,
// of the directories SubtreeDepth beneath the given one, only that shard's.
struct DescendRule {
  const MountedPseudoFileSystems* Pseudo = nullptr;  // null: every file system is fine
  bool OneFileSystem = false;
  dev_t Device = 0;
  std::optional<Shard> Subtrees;

  bool Allows(const struct stat& directory) const;
  // Whether the directory at Path, Depth beneath the given one (its entries
  // are 1 deep), is this walk's to enter as far as the shards go.
  bool Enters(std::string_view path, std::size_t depth) const {
    return !Subtrees || depth != SubtreeDepth || Subtrees->Holds(path);
  }
  // Whether a file Depth beneath the given one lies in a subtree this
  // walk's shard holds whole.
  bool InSubtree(std::size_t depth) const { return Subtrees && depth > SubtreeDepth; }
};

class WantedDirectory;

// What came of opening and listing one directory of a walk.
struct DirectoryListing {
  // The rule kept the walk out of it: it was not read, and nothing is told.
  bool Refused = false;
  // Why it could not be entered or read, for the walk to tell; empty when
  // it was listed to its end. A directory that failed partway has its open
  // directory and what was listed before the failure.
  std::string Failure;
  std::shared_ptr<const WalkedDirectory> Open;
  struct stat Info {};  // of the open directory
  DirectoryEntries Listed;
  // With a ListingAhead: entry K's listing as it is made ahead, for each
  // entry listed as a directory (null for the others).
  std::vector<std::shared_ptr<WantedDirectory>> Subdirectories;
};

// Opens the directory Name of the open directory Parent as a walk does: by
// name, never through a link, and only if it is still a directory (else
// "no longer the directory its parent listed"); asks Rule whether the walk
// may go in, and lists it. One that cannot be opened is looked at without
// opening, so that one the rule keeps the walk out of is refused rather than
// told as unreadable.
// Descriptors of walked directories that the walk's thread lets go of,
// closed by the threads listing ahead instead: closing a directory that was
// read frees what the file system kept of its listing, which takes about as
// long as listing a small one.
class DirectoryCloser {
 public:
  // Closes Descriptor now on a listing thread, else later on one.
  void Close(int descriptor);
  // Closes what waits; from then on Close closes at once when Shut.
  void CloseWaiting(bool shut = false);

 private:
  std::mutex mutex_;
  std::vector<int> waiting_;
  bool shut_ = false;
};

// With a Closer, the directory is closed through it.
DirectoryListing OpenAndList(const WalkedDirectory& parent, const char* name,
                             const DescendRule& rule,
                             const std::shared_ptr<DirectoryCloser>& closer = nullptr);

// Where a directory stands in a depth-first walk: the position of each entry
// on the way down from the given directory. Comparing them orders
// directories as the walk meets them.
using WalkOrder = std::vector<std::uint32_t>;

// A directory a ListingAhead lists, or has listed, for the walk.
class WantedDirectory {
 public:
  enum class State { Waiting, Listing, Listed };

  WantedDirectory(std::string path, std::size_t nameAt,
                  std::shared_ptr<const WalkedDirectory> parent, WalkOrder order,
                  const DescendRule& rule)
      : Path(std::move(path)),
        NameAt(nameAt),
        Parent(std::move(parent)),
        Order(std::move(order)),
        Rule(rule) {}

  const std::string Path;
  const std::size_t NameAt;  // where the name starts in Path
  const std::shared_ptr<const WalkedDirectory> Parent;
  const WalkOrder Order;
  const DescendRule Rule;
  // Whoever moves it from Waiting to Listing lists it; Result is made
  // before it becomes Listed, and is the walk's from then on.
  std::atomic<State> Progress = State::Waiting;
  DirectoryListing Result;
};

// Lists the directories of a depth-first walk ahead of it, on threads of its
// own, so that the walk, on one thread, finds each listing made when it
// enters the directory. Each directory listed makes its subdirectories (the
// entries listed as directories) wanted next, and the threads always list
// the wanted one the walk meets first. At most a fixed number of listings
// wait for the walk; beyond them the threads rest, so that what is held stays
// bounded however large the tree. The threads share the walk's descriptor
// table, which holds the directories they open. The walk hands over no more
// than a word for each directory: the lock is the threads' alone, but for
// the moments the walk adds directories it listed itself.
class ListingAhead {
 public:
  explicit ListingAhead(unsigned threads);
  ~ListingAhead();  // stops the threads; what was listed and not taken is dropped
  ListingAhead(const ListingAhead&) = delete;
  ListingAhead& operator=(const ListingAhead&) = delete;

  // Makes the subdirectories of Listing, the directory at Path standing at
  // Order in the walk, wanted, under Rule (its Subdirectories).
  void Want(const std::string& path, const WalkOrder& order, const DescendRule& rule,
            DirectoryListing& listing);

  // The listing of Wanted: made by a thread, when one has (waiting while one
  // is at it), or made here. Its subdirectories are wanted from then on.
  DirectoryListing Take(WantedDirectory& wanted);

 private:
  void Work();
  void Queue(const std::vector<std::shared_ptr<WantedDirectory>>& subdirectories);

  std::mutex mutex_;
  std::condition_variable work_;  // the threads: a directory is wanted, or there is room
  unsigned idleThreads_ = 0;      // under mutex_
  // Those wanted that no thread has taken up, in walk order (some the walk
  // has listed itself meanwhile).
  std::map<WalkOrder, std::shared_ptr<WantedDirectory>> waiting_;
  std::atomic<std::size_t> readyListings_ = 0;  // made by the threads and not taken
  bool stopping_ = false;
  const std::shared_ptr<DirectoryCloser> closer_ = std::make_shared<DirectoryCloser>();
  std::vector<std::jthread> threads_;
};

}  // namespace tarvolin::scan
