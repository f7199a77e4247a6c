#include "python/scan_iterator.h"

#include <chrono>
#include <exception>

#include "python/exclusive_call.h"
#include "python/paths.h"
#include "scan/held_directory.h"

namespace py = pybind11;

namespace tarvolin::python {

ScanIterator::ScanIterator(py::iterator paths, unsigned jobs, bool charset, bool deep,
                           scan::HashAlgorithm hash)
    : paths_(std::move(paths)) {
  scan::RecordStyle style;
  style.Hash = hash;
  pool_.emplace(
      scan::OrderedWorkerPool<Batch>::Settings{.Workers = jobs},
      [this](Batch& batch) { return Fill(batch); },
      [workers = workers_, charset, deep, style](std::size_t worker, Batch& batch) {
        std::unique_ptr<scan::Analyzer>& analyzer = workers->Analyzers[worker];
        if (!analyzer) {
          analyzer = std::make_unique<scan::Analyzer>(nullptr, nullptr, scan::ContainerSettings{},
                                                      style.Hash);
          analyzer->TellCharset(charset);
          analyzer->AskModel(deep);
        }
        Render(*analyzer, batch, style, workers->Stopping);
      },
      // Made on the worker's thread, and let go there: its descriptors are
      // in that thread's own table.
      [workers = workers_](std::size_t worker) { workers->Analyzers[worker].reset(); });
  workers_->Analyzers.resize(pool_->Renderers());
}

// Nothing here throws: the objects released cannot, and the pool lets its
// workers go (or joins the idle ones), which fails only on misuse.
ScanIterator::~ScanIterator() {  // NOLINT(bugprone-exception-escape)
  // The path objects go with the interpreter's lock.
  given_.clear();
  current_.clear();
  workers_->Stopping = true;
  // Workers never take the interpreter's lock, so waiting for the idle ones
  // holding it would be safe, but it would stall every other thread.
  py::gil_scoped_release release;
  pool_->LetGo();
  pool_.reset();
}

void ScanIterator::Render(scan::Analyzer& analyzer, Batch& batch, const scan::RecordStyle& style,
                          const std::atomic<bool>& stopping) {
  try {
    batch.Results.reserve(batch.Paths.Size());
    std::string path;
    for (std::size_t k = 0; k < batch.Paths.Size() && !stopping; ++k) {
      scan::HoldDirectoryFor(analyzer, batch.Paths, k);
      path.assign(batch.Paths.Path(k));
      batch.Results.push_back(AnalyzeFile(analyzer, path, style));
    }
  } catch (const std::exception& error) {
    // Out of memory, say: told to the caller, not a terminated interpreter.
    batch.Failure = error.what();
  }
}

// Called by the pool on the caller's thread, with the interpreter's lock.
bool ScanIterator::Fill(Batch& batch) {
  batch.Paths.Clear();
  batch.Results.clear();
  batch.Failure.clear();
  std::vector<py::object> given;
  while (!pathsEnded_ && !batch.Paths.Full()) {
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
      given.push_back(std::move(path.Path));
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
  if (batch.Paths.Empty()) return false;
  given_.push_back(std::move(given));
  return true;
}

// Waits without the interpreter's lock, looking up now and then for a signal
// that arrived meanwhile: Ctrl-C raises KeyboardInterrupt at once, even while
// a worker is held up by a slow file. The scan can go on after it.
void ScanIterator::WaitForNext() {
  using namespace std::chrono_literals;
  while (true) {
    {
      py::gil_scoped_release release;
      if (pool_->WaitForNext(50ms)) return;
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

// Moves on to the next batch; false when there is none.
bool ScanIterator::NextBatch() {
  pool_->TopUp();
  WaitForNext();
  {
    py::gil_scoped_release release;
    batch_ = pool_->Take();
  }
  if (batch_ == nullptr) return false;
  current_ = std::move(given_.front());
  given_.pop_front();
  nextResult_ = 0;
  return true;
}

Report ScanIterator::Next() {
  // Next lets go of the interpreter's lock while batches are analysed, so
  // another Python thread could come in meanwhile.
  const ExclusiveCall call(running_, "scan iterator already executing");

  if (batch_ == nullptr && !NextBatch()) {
    if (pendingError_) {
      py::error_already_set error = std::move(*pendingError_);
      pendingError_.reset();
      throw error;
    }
    throw py::stop_iteration();
  }
  if (!batch_->Failure.empty()) {
    const std::string failure = batch_->Failure;
    batch_ = nullptr;
    throw std::runtime_error(failure);
  }
  Report report{std::move(current_[nextResult_]), std::move(batch_->Results[nextResult_])};
  if (++nextResult_ == batch_->Results.size()) batch_ = nullptr;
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
