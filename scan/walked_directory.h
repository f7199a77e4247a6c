#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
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
      : descriptor_(descriptor), device_(device), serial_(++made_) {
    open_.fetch_add(1, std::memory_order_relaxed);
  }
  ~WalkedDirectory() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
      CountClosed();
    }
  }
  WalkedDirectory(const WalkedDirectory&) = delete;
  WalkedDirectory& operator=(const WalkedDirectory&) = delete;

  // The descriptor, in the table of the thread that made it.
  int Descriptor() const { return descriptor_; }
  dev_t Device() const { return device_; }
  // Takes the descriptor over from it, for the caller to close, and to
  // count with CountClosed once it has.
  int Release() { return std::exchange(descriptor_, -1); }
  static void CountClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }

  // Walked directories are held open by the walk, by the listings made
  // ahead of it and by the batches of their files. Together they are kept
  // to a quarter of the descriptors the process may open, so that the files
  // being read and the libraries loaded keep the rest: past that (Crowded),
  // listings ahead wait, and batches are handed on before they fill.
  static std::size_t MostOpen();
  // Makes room in the program's table of descriptors for the directories a
  // walk holds, before any thread shares the table. The kernel grows a
  // table by doubling it, and while threads share it every growth waits for
  // a grace period of every processor (milliseconds, with the listing
  // threads stalled behind it): grown once here, it is not grown mid-walk.
  static void MakeRoomForWalk();
  static bool Crowded() { return open_.load(std::memory_order_relaxed) >= MostOpen(); }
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
  static inline std::atomic<std::size_t> open_ = 0;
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
