#pragma once

namespace tarvolin::scan {

// Readies the calling thread to work as one of a scan's workers: it takes a
// descriptor table of its own, so that the opens and closes of all workers
// stop contending for the lock of the one table threads share. A worker may
// then use only descriptors it opens itself, and must close them itself
// before it ends (the pool's Retire): under their numbers, the table of any
// other thread holds something else. Speed alone depends on it: where the
// system refuses, the thread goes on sharing.
void PrepareWorkerThread();

// Whether the calling thread took a descriptor table of its own: it then
// cannot use the descriptors the main thread holds, such as a walk's
// directories, but must open its own (see WalkedDirectory).
bool HasOwnDescriptorTable();

}  // namespace tarvolin::scan
