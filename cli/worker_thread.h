#pragma once

namespace tarvolin::cli {

// Readies the calling thread to work as one of a scan's workers: its own
// descriptor table and its own credentials, so that the opens and closes of
// all workers stop contending in the kernel for what threads share (the
// table's lock, the reference count of one set of credentials). A worker may
// then use only descriptors it opens itself. Speed alone depends on it: where
// the system refuses, the thread goes on sharing.
void PrepareWorkerThread();

}  // namespace tarvolin::cli
