#include "python/scan_iterator.h"

#include <chrono>
#include <exception>

#include "python/exclusive_call.h"
#include "python/paths.h"
#include "scan/held_directory.h"
#include "scan/worker_thread.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

// Batches ahead of the caller, per worker: enough that no worker waits for
// the caller's next call, few enough that a scan holds little.
constexpr std::size_t BatchesPerWorker = 4;

}  // namespace

ScanIterator::ScanIterator(py::iterator paths, unsigned jobs)
    : paths_(std::move(paths)), jobs_(jobs) {
  StartWorkers();
}

ScanIterator::~ScanIterator() {
  // The path objects go with the interpreter's lock, before any worker could
  // hold the last share of their batch.
  for (const std::shared_ptr<Batch>& batch : inFlight_) batch->Given.clear();
  StopWorkers();
}

void ScanIterator::StartWorkers() {
  workers_.reserve(jobs_);
  try {
    for (unsigned i = 0; i < jobs_; ++i) workers_.emplace_back(Work, shared_);
  } catch (...) {
    // The system refused a thread: those started end before the error is
    // raised, as a joinable thread left behind would end the process.
    StopWorkers();
    throw;
  }
}

// Idle workers are waited for, so that none outlives a finished scan; a
// worker still inside a file is let go, to end on its own.
void ScanIterator::StopWorkers() {
  bool busy = false;
  {
    std::lock_guard lock(shared_->Mutex);
    shared_->Stopping = true;
    shared_->Queue.clear();
    busy = shared_->Rendering != 0;
  }
  shared_->WorkAvailable.notify_all();
  for (std::thread& worker : workers_) {
    if (busy) {
      worker.detach();
    } else {
      // Workers never take the interpreter's lock, so waiting for them
      // holding it would be safe, but it would stall every other thread.
      py::gil_scoped_release release;
      worker.join();
    }
  }
  workers_.clear();
}

void ScanIterator::Render(scan::Analyzer& analyzer, Batch& batch,
                          const std::atomic<bool>& stopping) {
  try {
    batch.Results.reserve(batch.Paths.Size());
    std::string path;
    for (std::size_t k = 0; k < batch.Paths.Size() && !stopping; ++k) {
      scan::HoldDirectoryFor(analyzer, batch.Paths, k);
      path.assign(batch.Paths.Path(k));
      batch.Results.push_back(AnalyzeFile(analyzer, path));
    }
  } catch (const std::exception& error) {
    // Out of memory, say: told to the caller, not a terminated interpreter.
    batch.Failure = error.what();
  }
}

void ScanIterator::Work(const std::shared_ptr<Shared>& shared) {
  scan::PrepareWorkerThread();  // the CLI's workers' own descriptor table
  scan::Analyzer analyzer;
  while (true) {
    std::shared_ptr<Batch> batch;
    {
      std::unique_lock lock(shared->Mutex);
      shared->WorkAvailable.wait(lock, [&] { return shared->Stopping || !shared->Queue.empty(); });
      if (shared->Stopping) return;
      batch = std::move(shared->Queue.front());
      shared->Queue.pop_front();
      ++shared->Rendering;
    }
    Render(analyzer, *batch, shared->Stopping);
    {
      std::lock_guard lock(shared->Mutex);
      batch->Done = true;
      --shared->Rendering;
    }
    shared->BatchDone.notify_all();
  }
}

bool ScanIterator::Fill(Batch& batch) {
  while (!batch.Paths.Full()) {
    py::object item = py::reinterpret_steal<py::object>(PyIter_Next(paths_.ptr()));
    if (!item) {
      // The end, or an error of the iterable itself (PyErr_Occurred).
      if (PyErr_Occurred() != nullptr) pendingError_.emplace();
      pathsEnded_ = true;
      break;
    }
    try {
      PathArgument path = ToPathArgument(item);
      batch.Paths.Add(path.Bytes);
      batch.Given.push_back(std::move(path.Path));
    } catch (py::error_already_set& error) {
      pendingError_.emplace(std::move(error));
      pathsEnded_ = true;
      break;
    } catch (const py::builtin_exception& error) {
      // ValueError for an embedded NUL, as a C++ exception: made a Python
      // one, to be raised in its turn.
      error.set_error();
      pendingError_.emplace();
      pathsEnded_ = true;
      break;
    }
  }
  return !batch.Paths.Empty();
}

void ScanIterator::TopUp() {
  const std::size_t limit = BatchesPerWorker * jobs_;
  while (!pathsEnded_ && inFlight_.size() < limit) {
    auto batch = std::make_shared<Batch>();
    if (!Fill(*batch)) break;
    {
      std::lock_guard lock(shared_->Mutex);
      shared_->Queue.push_back(batch);
    }
    shared_->WorkAvailable.notify_one();
    inFlight_.push_back(std::move(batch));
  }
}

// Waits without the interpreter's lock, looking up now and then for a signal
// that arrived meanwhile: Ctrl-C raises KeyboardInterrupt at once, even while
// a worker is held up by a slow file. The scan can go on after it.
void ScanIterator::WaitFor(const Batch& batch) {
  using namespace std::chrono_literals;
  while (true) {
    {
      py::gil_scoped_release release;
      std::unique_lock lock(shared_->Mutex);
      if (shared_->BatchDone.wait_for(lock, 50ms, [&] { return batch.Done; })) return;
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

Report ScanIterator::Next() {
  // Next lets go of the interpreter's lock while batches are analysed, so
  // another Python thread could come in meanwhile.
  const ExclusiveCall call(running_, "scan iterator already executing");

  TopUp();
  if (inFlight_.empty()) {
    if (pendingError_) {
      py::error_already_set error = std::move(*pendingError_);
      pendingError_.reset();
      throw error;
    }
    throw py::stop_iteration();
  }
  Batch& front = *inFlight_.front();
  const auto done = [&] {
    std::lock_guard lock(shared_->Mutex);
    return front.Done;
  };
  // The interpreter's lock is let go only to wait: handing it over for every
  // report would let other Python threads in 64 times a batch.
  if (!done()) WaitFor(front);
  if (!front.Failure.empty()) {
    const std::string failure = front.Failure;
    inFlight_.pop_front();
    nextResult_ = 0;
    throw std::runtime_error(failure);
  }
  Report report{std::move(front.Given[nextResult_]), std::move(front.Results[nextResult_])};
  if (++nextResult_ == front.Results.size()) {
    inFlight_.pop_front();
    nextResult_ = 0;
  }
  return report;
}

void DefineScan(py::module_& module) {
  py::class_<ScanIterator> iterator(module, "ScanIterator",
                                    "The reports of tarvolin.scan, in the order of its paths.");
  iterator.attr("__module__") = "tarvolin";
  iterator.def("__iter__", [](py::object self) { return self; })
      .def("__next__", &ScanIterator::Next);
}

}  // namespace tarvolin::python
