#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "python/report.h"
#include "scan/analyzer.h"
#include "scan/batch.h"
#include "scan/ordered_worker_pool.h"

namespace tarvolin::python {

// The iterator tarvolin.scan returns. Paths are taken from the caller's
// iterable in batches, with the interpreter's lock held; the scan's ordered
// workers analyse the batches without it (one worker even for one job, so
// that the caller waits where a signal can reach it); reports come back in
// the order of the paths. At most a few batches per worker are ahead of the
// caller, so a scan of a huge generator holds little.
class ScanIterator {
 public:
  // With Charset, each report tells its file's charset too; with Deep the
  // learned model is asked where the rules leave a type open; with a Hash
  // each file is read whole for its digest.
  ScanIterator(pybind11::iterator paths, unsigned jobs, bool charset = false, bool deep = false,
               scan::HashAlgorithm hash = scan::HashAlgorithm::None);
  ~ScanIterator();  // NOLINT(bugprone-exception-escape): see its definition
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
  };

  // What the workers keep, owned by the pool's render: an iterator given up
  // while a worker is still inside a slow read (after Ctrl-C, say) leaves
  // without waiting for it, and the worker ends once the read does.
  struct Workers {
    std::vector<std::unique_ptr<scan::Analyzer>> Analyzers;  // one a worker
    std::atomic<bool> Stopping = false;
  };

  bool Fill(Batch& batch);
  void WaitForNext();
  bool NextBatch();
  static void Render(scan::Analyzer& analyzer, Batch& batch, const scan::RecordStyle& style,
                     const std::atomic<bool>& stopping);

  pybind11::iterator paths_;
  bool pathsEnded_ = false;
  std::optional<pybind11::error_already_set> pendingError_;
  bool running_ = false;  // inside Next, read and written with the interpreter's lock

  std::shared_ptr<Workers> workers_ = std::make_shared<Workers>();
  std::optional<scan::OrderedWorkerPool<Batch>> pool_;
  // The path objects of the batches in flight, in their order, and of the
  // one being handed out; touched only with the interpreter's lock.
  std::deque<std::vector<pybind11::object>> given_;
  std::vector<pybind11::object> current_;
  Batch* batch_ = nullptr;      // the batch being handed out
  std::size_t nextResult_ = 0;  // in batch_
};

void DefineScan(pybind11::module_& module);

}  // namespace tarvolin::python
