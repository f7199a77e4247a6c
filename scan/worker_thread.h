#pragma once

#include <memory>

#include "scan/walked_directory.h"

namespace tarvolin::scan {

// Readies the calling thread to work as one of a scan's workers: it takes a
// descriptor table of its own, so that the opens and closes of all workers
// stop contending for the lock of the one table threads share. A worker may
// then use only descriptors it opens itself, or copies in (see
// WalkedDirectoryCopy). Speed alone depends on it: where the system refuses,
// the thread goes on sharing.
void PrepareWorkerThread();

// Whether the calling thread has a descriptor table of its own.
bool HasOwnDescriptorTable();

// Whether a worker with a table of its own can copy the directories a walk
// holds open in the process's first table into its own: where the system
// refuses (a kernel before 5.6, or a filter on the call), the workers of a
// walk share the walk's table instead.
bool WalkedDirectoriesCanBeCopied();

// The directories of a walk as one worker with a table of its own reaches
// them: each copied into its table when a file of it comes first, and kept
// while the files that follow lie in it too. The copy is the same open
// directory, so a file is still opened from the directory that listed it.
class WalkedDirectoryCopy {
 public:
  WalkedDirectoryCopy() = default;
  ~WalkedDirectoryCopy();
  WalkedDirectoryCopy(const WalkedDirectoryCopy&) = delete;
  WalkedDirectoryCopy& operator=(const WalkedDirectoryCopy&) = delete;

  // Directory's descriptor in this thread's table; -1, with errno, when it
  // could not be copied.
  int DescriptorOf(const std::shared_ptr<const WalkedDirectory>& directory);

 private:
  int process_ = -1;  // a pidfd of this process
  // Not owned: the walk's thread alone lets go of a walked directory, whose
  // descriptor lies in its table.
  std::weak_ptr<const WalkedDirectory> copied_;
  int copy_ = -1;
};

}  // namespace tarvolin::scan
