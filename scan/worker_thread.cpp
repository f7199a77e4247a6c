#include "scan/worker_thread.h"

#include <sched.h>

#include "common/sanitizers.h"

namespace tarvolin::scan {

namespace {

thread_local bool ownDescriptorTable = false;

}  // namespace

bool HasOwnDescriptorTable() { return ownDescriptorTable; }

void PrepareWorkerThread() {
  // A private copy of the descriptor table: every open and close then takes
  // this thread's own lock instead of the one all threads share. (A private
  // copy of the credentials as well measured no faster, so they are shared.)
  // ThreadSanitizer models descriptors as one table for the whole process: it
  // would take the same number opened by two workers in their own tables for
  // one descriptor passed between them, and so see an ordering that hides real
  // races. Under it, workers share the table as ordinary threads do.
  if (!UnderThreadSanitizer) ownDescriptorTable = ::unshare(CLONE_FILES) == 0;
}

}  // namespace tarvolin::scan
