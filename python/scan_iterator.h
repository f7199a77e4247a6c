#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "python/report.h"
#include "scan/batch.h"

namespace tarvolin::python {

// The iterator tarvolin.scan returns. Paths are taken from the caller's
// iterable in batches, with the interpreter's lock held; workers analyse the
// batches without it (one worker even for one job, so that the caller waits
// where a signal can reach it); reports come back in the order of the paths. At most a
// few batches per worker are ahead of the caller, so a scan of a huge
// generator holds little.
class ScanIterator {
 public:
  ScanIterator(pybind11::iterator paths, unsigned jobs);
  ~ScanIterator();
  ScanIterator(const ScanIterator&) = delete;
  ScanIterator& operator=(const ScanIterator&) = delete;

  // The next report; raises StopIteration at the end. A path of the wrong
  // type, or an error of the iterable itself, is raised once the reports of
  // the paths before it have been returned. Raises ValueError when called
  // from a second thread while the first is still inside.
  Report Next();

 private:
  struct Batch {
    scan::Batch Paths;  // the CLI's, so that its workers' habits apply
    std::vector<AnalyzedFile> Results;
    std::string Failure;  // what escaped a worker, should anything
    bool Done = false;
    // The path objects, touched only with the interpreter's lock.
    std::vector<pybind11::object> Given;
  };

  // What the iterator and its workers share, owned by them all: an iterator
  // given up while a worker is still inside a slow read (after Ctrl-C, say)
  // leaves without waiting for it, and the worker ends once the read does.
  struct Shared {
    std::mutex Mutex;
    std::condition_variable WorkAvailable;
    std::condition_variable BatchDone;
    std::deque<std::shared_ptr<Batch>> Queue;
    std::size_t Rendering = 0;  // batches workers have taken and not yet done
    std::atomic<bool> Stopping = false;
  };

  void TopUp();
  bool Fill(Batch& batch);
  void StartWorkers();
  void StopWorkers();
  void WaitFor(const Batch& batch);
  static void Work(const std::shared_ptr<Shared>& shared);
  static void Render(scan::Analyzer& analyzer, Batch& batch, const std::atomic<bool>& stopping);

  pybind11::iterator paths_;
  bool pathsEnded_ = false;
  std::optional<pybind11::error_already_set> pendingError_;
  const unsigned jobs_;
  bool running_ = false;  // inside Next, read and written with the interpreter's lock

  std::deque<std::shared_ptr<Batch>> inFlight_;
  std::size_t nextResult_ = 0;  // in inFlight_.front()

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::vector<std::thread> workers_;
};

void DefineScan(pybind11::module_& module);

}  // namespace tarvolin::python
