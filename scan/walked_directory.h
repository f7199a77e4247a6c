#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace tarvolin::scan {

// A directory a walk holds open. Its entries are opened from it by name
// alone, so that a link put in the place of a directory on the way, after
// the walk went by, leads nowhere. It is shared by the walk and by the
// batches that hold its files, and closed when the last of them lets go.
class WalkedDirectory {
 public:
  WalkedDirectory(int descriptor, dev_t device)
      : descriptor_(descriptor), device_(device), serial_(++made_) {}
  ~WalkedDirectory() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  WalkedDirectory(const WalkedDirectory&) = delete;
  WalkedDirectory& operator=(const WalkedDirectory&) = delete;

  // The descriptor, in the table of the thread that made it.
  int Descriptor() const { return descriptor_; }
  dev_t Device() const { return device_; }
  // Takes the descriptor over from it, for the caller to close.
  int Release() { return std::exchange(descriptor_, -1); }
  // Told apart from every other directory a program walks, even one made
  // later at the same address.
  std::uint64_t Serial() const { return serial_; }

  // Opens the same directory as a descriptor of the calling thread's own
  // table, through /proc/self/fd, which names the descriptors of the
  // program's main thread (the walk's): the link leads to the very directory
  // open there, never to a path looked up again. -1 with errno on failure.
  int OpenInOwnTable() const;

  // Whether OpenInOwnTable can serve: /proc is mounted, and names this
  // program's descriptors.
  static bool ReachableFromOwnTables();

 private:
  int descriptor_;
  dev_t device_;
  std::uint64_t serial_;
  static inline std::atomic<std::uint64_t> made_ = 0;
};

// Where a walk found a file: the directory that listed it, the inode the
// listing gave (0: none), and whether the entry was a link followed on
// purpose (-L). A path given as it is has no directory.
struct Listing {
  std::shared_ptr<const WalkedDirectory> Directory;
  ino_t Inode = 0;
  bool FollowedLink = false;
};

}  // namespace tarvolin::scan
