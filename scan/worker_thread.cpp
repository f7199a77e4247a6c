#include "scan/worker_thread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "common/sanitizers.h"

namespace tarvolin::scan {

namespace {

thread_local bool ownTable = false;

// The calls by number: the C library's header of them declares them without
// C linkage in this version.
int OpenProcess(pid_t process) { return static_cast<int>(::syscall(SYS_pidfd_open, process, 0)); }
int CopyDescriptor(int process, int descriptor) {
  return static_cast<int>(::syscall(SYS_pidfd_getfd, process, descriptor, 0));
}

}  // namespace

void PrepareWorkerThread() {
  // A private copy of the descriptor table: every open and close then takes
  // this thread's own lock instead of the one all threads share. (A private
  // copy of the credentials as well measured no faster, so they are shared.)
  // ThreadSanitizer models descriptors as one table for the whole process: it
  // would take the same number opened by two workers in their own tables for
  // one descriptor passed between them, and so see an ordering that hides real
  // races. Under it, workers share the table as ordinary threads do.
  if (!UnderThreadSanitizer) ownTable = ::unshare(CLONE_FILES) == 0;
}

bool HasOwnDescriptorTable() { return ownTable; }

bool WalkedDirectoriesCanBeCopied() {
  // The process's first table is its first thread's, which walks. Copying
  // a descriptor of it back into it shows whether the system allows the call.
  static const bool allowed = [] {
    const int process = OpenProcess(::getpid());
    if (process < 0) return false;
    const int copy = CopyDescriptor(process, process);
    if (copy >= 0) ::close(copy);
    ::close(process);
    return copy >= 0;
  }();
  return allowed;
}

WalkedDirectoryCopy::~WalkedDirectoryCopy() {
  if (copy_ >= 0) ::close(copy_);
  if (process_ >= 0) ::close(process_);
}

int WalkedDirectoryCopy::DescriptorOf(const std::shared_ptr<const WalkedDirectory>& directory) {
  const bool same = !copied_.owner_before(directory) && !directory.owner_before(copied_);
  if (copy_ >= 0 && same && !copied_.expired()) return copy_;
  if (copy_ >= 0) ::close(copy_);
  copy_ = -1;
  copied_.reset();
  if (process_ < 0) process_ = OpenProcess(::getpid());
  if (process_ < 0) return -1;
  // pidfd_getfd sets close-on-exec on the copy.
  copy_ = CopyDescriptor(process_, directory->Descriptor());
  if (copy_ >= 0) copied_ = directory;
  return copy_;
}

}  // namespace tarvolin::scan
