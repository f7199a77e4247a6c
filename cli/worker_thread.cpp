#include "cli/worker_thread.h"

#include <sched.h>
#include <sys/prctl.h>

namespace tarvolin::cli {

namespace {

// ThreadSanitizer models descriptors as one table for the whole process: it
// would take the same number opened by two workers in their own tables for
// one descriptor passed between them, and so see an ordering that hides real
// races. Under it, workers share the table as ordinary threads do.
#if defined(__SANITIZE_THREAD__)
constexpr bool UnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool UnderThreadSanitizer = true;
#else
constexpr bool UnderThreadSanitizer = false;
#endif
#else
constexpr bool UnderThreadSanitizer = false;
#endif

}  // namespace

void PrepareWorkerThread() {
  // A private copy of the descriptor table: every open and close then takes
  // this thread's own lock instead of the one all threads share.
  if (!UnderThreadSanitizer) (void)::unshare(CLONE_FILES);
  // Setting the keep-capabilities flag to the value it has gives the thread
  // a fresh copy of its credentials, the same in every field, so that the
  // reference every open file takes on them no longer bounces between cores.
  const int keep = ::prctl(PR_GET_KEEPCAPS, 0, 0, 0, 0);
  if (keep >= 0) (void)::prctl(PR_SET_KEEPCAPS, keep, 0, 0, 0);
}

}  // namespace tarvolin::cli
