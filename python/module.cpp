// tarvolin: the analysis of the window and of tarvolin-cli, for Python.

#include <pybind11/pybind11.h>

#include <string>
#include <thread>

#include "analysis/file_access.h"
#include "python/paths.h"
#include "python/report.h"
#include "python/scan_iterator.h"
#include "python/walk_iterator.h"
#include "version.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

Report Analyze(const py::object& path, bool deep) {
  PathArgument argument = ToPathArgument(path);
  const std::string bytes(argument.Bytes);
  AnalyzedFile analyzed;
  {
    py::gil_scoped_release release;
    scan::Analyzer analyzer(nullptr, nullptr, {}, scan::HashAlgorithm::None, deep);
    analyzed = AnalyzeFile(analyzer, bytes);
  }
  return Report{std::move(argument.Path), std::move(analyzed)};
}

// The bytes of a bytes-like object, held without a copy for as long as this
// lives: while a buffer is exported, Python refuses to resize or release it
// (a bytearray, an mmap), so they stay put even with the interpreter's lock
// let go.
class HeldBuffer {
 public:
  explicit HeldBuffer(py::handle data) {
    if (PyUnicode_Check(data.ptr())) throw py::type_error("data must be bytes-like, not str");
    if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_CONTIG_RO) != 0) throw py::error_already_set();
  }
  ~HeldBuffer() { PyBuffer_Release(&view_); }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;

  std::string_view Bytes() const {
    return {static_cast<const char*>(view_.buf), static_cast<std::size_t>(view_.len)};
  }

 private:
  Py_buffer view_{};
};

Report AnalyzeBytes(const py::object& data, const py::object& name) {
  const HeldBuffer content(data);
  PathArgument argument = ToPathArgument(name);
  AnalyzedFile analyzed;
  {
    py::gil_scoped_release release;
    const std::string bytes(argument.Bytes);
    MemoryFileAccess files;
    files.AddUnowned(bytes, content.Bytes());
    analyzed = AnalyzeWith(files, bytes);
  }
  return Report{std::move(argument.Path), std::move(analyzed)};
}

bool IsSinglePath(py::handle paths) {
  return PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr()) ||
         py::hasattr(paths, "__fspath__");
}

std::unique_ptr<ScanIterator> Scan(const py::object& paths, const py::object& jobs, bool deep) {
  if (IsSinglePath(paths)) {
    throw py::type_error("paths must be an iterable of paths; for one path, use analyze()");
  }
  unsigned workers = std::max(1U, std::thread::hardware_concurrency());
  if (!jobs.is_none()) {
    if (!PyLong_Check(jobs.ptr())) throw py::type_error("jobs must be an int or None");
    int overflow = 0;
    const long long asked = PyLong_AsLongLongAndOverflow(jobs.ptr(), &overflow);
    if (overflow != 0 || asked < 1 || asked > 1024) {
      throw py::value_error("jobs must be between 1 and 1024");
    }
    workers = static_cast<unsigned>(asked);
  }
  py::iterator iterator = py::iter(paths);  // TypeError when not iterable
  return std::make_unique<ScanIterator>(std::move(iterator), workers, deep);
}

}  // namespace

}  // namespace tarvolin::python

PYBIND11_MODULE(_tarvolin, module) {
  using namespace tarvolin::python;
  module.doc() = "The analysis of Tarvolin's window and tarvolin-cli, for Python.";
  module.attr("__version__") = TARVOLIN_PYTHON_VERSION;
  DefineReport(module);
  DefineScan(module);
  DefineWalk(module);

  module.def("analyze", &Analyze, py::arg("path"), py::kw_only(), py::arg("deep") = false,
             R"(Analyses the file at path (str, bytes or os.PathLike) and returns its Report.

Bytes are passed to the system exactly, so names that are not UTF-8 work;
a str is encoded as os.fsencode does. A path that names no file gives a
Report whose header is ["File doesn't exist"]; a file that cannot be read
gives a Report with error set. Raises TypeError for any other type of path,
ValueError for a path with a NUL byte. With deep, the learned content model is
asked where the rules leave the type open or weak, as tarvolin-cli --deep.)");
  module.def("analyze_bytes", &AnalyzeBytes, py::arg("data"), py::arg("name") = "",
             R"(Runs the same analysis over data (bytes-like) as if it were a file's content.

name (str, bytes or os.PathLike) is the file's name: its ending gives the
extension verdict and the mismatch, and it is the Report's path. Nothing is
read from disk.)");
  module.def(
      "walk",
      [](const py::object& root, bool oneFileSystem, bool followLinks) {
        return std::make_unique<WalkIterator>(root, oneFileSystem, followLinks);
      },
      py::arg("root"), py::kw_only(), py::arg("one_file_system") = false,
      py::arg("follow_links") = false,
      R"(The paths ``tarvolin-cli -r ROOT`` analyses, in its order, as an iterator.

A file (or a path that names nothing) is listed as it is; a directory gives
the regular files beneath it, depth first, entries in byte order. Symbolic
links beneath it are left out, unless follow_links (-L), and pseudo file
systems (proc, sysfs, ...) are never entered; one_file_system (-x) stays on
the root's file system. Paths come as bytes for a bytes root and as str
(os.fsdecode) for a str or os.PathLike one. What cannot be listed is told in
the iterator's ``problems``, not raised.)");
  module.def("scan", &Scan, py::arg("paths"), py::arg("jobs") = py::none(), py::kw_only(),
             py::arg("deep") = false,
             R"(Analyses every path of an iterable, in jobs worker threads (default: one per
core), and returns an iterator of their Reports in the order of the paths.

The workers run without the interpreter's lock. Paths are taken from the
iterable as the reports are consumed, a few batches ahead, so a generator
over a huge tree is never held whole. A path of the wrong type raises
TypeError once the reports before it have been returned. With deep, the learned
content model is asked where the rules leave a type open, as tarvolin-cli --deep.)");
}
