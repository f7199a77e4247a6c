// tarvolin: the analysis of the window and of tarvolin-cli, for Python.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "analysis/file_access.h"
#include "magic/mime_database.h"
#include "magic/text_encoding.h"
#include "python/paths.h"
#include "python/report.h"
#include "python/scan_iterator.h"
#include "python/walk_iterator.h"
#include "scan/file_digest.h"
#include "version.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

// The members of an archive, each kept as the record it is made into, with
// its path ("ARCHIVE#member"), while the archive is read.
class CollectedMembers final : public scan::MemberRecords {
 public:
  void TakeMemberRecord(const scan::FileReport& report) override {
    Members.emplace_back(report.Path, AnalyzedFile(report));
  }
  std::vector<std::pair<std::string, AnalyzedFile>> Members;
};

// A member's path in the kind of the archive's: bytes for bytes, else str
// decoded as os.fsdecode does.
py::object PathLike(const py::object& archive, const std::string& path) {
  py::bytes bytes(path);
  if (PyBytes_Check(archive.ptr())) return bytes;
  // Never destroyed: the interpreter may be gone by the time statics are.
  static py::object& fsdecode = *new py::object(py::module_::import("os").attr("fsdecode"));
  return fsdecode(bytes);
}

// What analyze() and analyze_fd() ask beyond the analysis, as the command
// line's options do.
struct Asked {
  bool Magic = false;
  bool Uncompress = false;
  bool Members = false;
  bool Deep = false;
  // hash=: the whole file is read for this digest, which the record shows.
  scan::HashAlgorithm Hash = scan::HashAlgorithm::None;
};

// The analysis of the file named Name (its path as given) by an analyzer set
// up as Asked says, run by Analyze with the interpreter's lock let go; the
// members of an archive are given paths of Name's kind.
template <typename Run>
Report AnalyzeAsked(const py::object& name, const std::string& bytes, const Asked& asked,
                    const Run& analyze) {
  AnalyzedFile analyzed;
  CollectedMembers collected;
  {
    py::gil_scoped_release release;
    const scan::ContainerSettings containers{.Uncompress = asked.Uncompress,
                                             .Members = asked.Members};
    // libmagic, and the names judged by the database, only when asked: it
    // costs several hundred microseconds a file.
    scan::Analyzer analyzer(nullptr, asked.Magic ? &magic::MimeDatabase::System() : nullptr,
                            containers, asked.Hash);
    analyzer.TellCharset(true);
    analyzer.AskModel(asked.Deep);
    if (asked.Members) analyzer.SetMemberRecords(&collected);
    analyzed = analyze(analyzer, bytes);
  }
  Report report{name, std::move(analyzed)};
  if (asked.Members) {
    py::list list;
    for (auto& [memberPath, member] : collected.Members)
      list.append(py::cast(Report{PathLike(name, memberPath), std::move(member)}));
    report.Members = std::move(list);
  }
  return report;
}

scan::HashAlgorithm HashNamed(const std::optional<std::string>& name) {
  if (!name) return scan::HashAlgorithm::None;
  const auto algorithm = scan::HashAlgorithmNamed(*name);
  if (!algorithm || *algorithm == scan::HashAlgorithm::None)
    throw py::value_error(R"(hash must be "md5", "sha1", "sha256" or "xxh128")");
  return *algorithm;
}

Report Analyze(const py::object& path, bool magic, bool uncompress, bool members, bool deep,
               const std::optional<std::string>& hash) {
  PathArgument argument = ToPathArgument(path);
  scan::RecordStyle style;
  style.Hash = HashNamed(hash);
  return AnalyzeAsked(argument.Path, std::string(argument.Bytes),
                      {magic, uncompress, members, deep, style.Hash},
                      [&style](scan::Analyzer& analyzer, const std::string& bytes) {
                        return AnalyzeFile(analyzer, bytes, style);
                      });
}

int DescriptorOf(const py::object& file) {
  if (PyLong_Check(file.ptr())) return file.cast<int>();
  if (py::hasattr(file, "fileno")) return file.attr("fileno")().cast<int>();
  throw py::type_error("file must be a descriptor (int) or have a fileno() method");
}

// The analysis of a file through a descriptor its caller opened: the file is
// opened again through /proc/self/fd, so that the caller's offset is left as
// it is and nothing of a pipe is consumed (a pipe, a socket or a terminal is
// refused as a named one is), while the name's ending is the one given.
Report AnalyzeDescriptor(const py::object& file, const py::object& name, bool magic,
                         bool uncompress, bool members, bool deep,
                         const std::optional<std::string>& hash) {
  const int descriptor = DescriptorOf(file);
  if (descriptor < 0 || ::fcntl(descriptor, F_GETFD) < 0)
    throw py::value_error("file is no open descriptor");
  PathArgument argument = ToPathArgument(name);
  scan::RecordStyle style;
  style.Hash = HashNamed(hash);
  return AnalyzeAsked(argument.Path, std::string(argument.Bytes),
                      {magic, uncompress, members, deep, style.Hash},
                      [descriptor, &style](scan::Analyzer& analyzer, const std::string& bytes) {
                        return AnalyzeFileThrough(
                            analyzer, bytes, "/proc/self/fd/" + std::to_string(descriptor), style);
                      });
}

// The bytes of a bytes-like object, held without a copy for as long as this
// lives: while a buffer is exported, Python refuses to resize or release it
// (a bytearray, an mmap), so they stay put even with the interpreter's lock
// let go.
class HeldBuffer {
 public:
  // PyBUF_CONTIG_RO accepts read-only memory but wants it in one piece, so a memoryview with gaps,
  // such as view[::2], is refused. When the constructor throws, the destructor does not run, so no
  // buffer is released that was not obtained.
  explicit HeldBuffer(py::handle data) {
    if (PyUnicode_Check(data.ptr())) throw py::type_error("data must be bytes-like, not str");
    if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_CONTIG_RO) != 0) throw py::error_already_set();
  }
  // Needs the interpreter's lock, so a HeldBuffer must be declared outside any block that lets it
  // go.
  ~HeldBuffer() { PyBuffer_Release(&view_); }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;

  // len counts bytes, not items: an array of 10 eight-byte numbers gives a view of 80.
  std::string_view Bytes() const {
    return {static_cast<const char*>(view_.buf), static_cast<std::size_t>(view_.len)};
  }

 private:
  Py_buffer view_{};
};

Report AnalyzeBytes(const py::object& data, const py::object& name, bool deep) {
  const HeldBuffer content(data);
  PathArgument argument = ToPathArgument(name);
  AnalyzedFile analyzed;
  {
    py::gil_scoped_release release;
    const std::string bytes(argument.Bytes);
    MemoryFileAccess files;
    files.AddUnowned(bytes, content.Bytes());
    // The model sees the beginning and the end of the data, all of it held.
    const std::string_view whole = content.Bytes();
    analyzed = AnalyzeWith(files, bytes, whole.size(), deep ? &whole : nullptr);
    if (!analyzed.Error()) analyzed.SetCharset(magic::TextEncoding(content.Bytes()));
  }
  return Report{std::move(argument.Path), std::move(analyzed)};
}

// str and bytes are iterable themselves: scan("ab") would otherwise take "a" and "b" as two paths,
// and bytes would yield ints. An os.PathLike is caught too, so that it gets the message pointing
// to analyze().
bool IsSinglePath(py::handle paths) {
  return PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr()) ||
         py::hasattr(paths, "__fspath__");
}

std::unique_ptr<ScanIterator> Scan(const py::object& paths, const py::object& jobs, bool charset,
                                   bool deep, const std::optional<std::string>& hash) {
  const scan::HashAlgorithm algorithm = HashNamed(hash);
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
  return std::make_unique<ScanIterator>(std::move(iterator), workers, charset, deep, algorithm);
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

  module.def("analyze", &Analyze, py::arg("path"), py::kw_only(), py::arg("magic") = false,
             py::arg("uncompress") = false, py::arg("members") = false, py::arg("deep") = false,
             py::arg("hash") = py::none(),
             R"(Analyses the file at path (str, bytes or os.PathLike) and returns its Report.

As tarvolin-cli's options do: magic=True asks libmagic too (--magic),
uncompress=True looks inside compressed files (-z), members=True gives
an archive's members as Reports in the Report's ``members`` (--members), and
deep=True asks the learned content model where the rules leave the type open
(--deep), and hash="sha256" (or "md5", "sha1", "xxh128") reads the whole file
for its digest, the Report's ``hash`` (--hash).
The Report's ``charset`` is the content's, as file --mime-encoding names it.

Bytes are passed to the system exactly, so names that are not UTF-8 work;
a str is encoded as os.fsencode does. A path that names no file gives a
Report whose header is ["File doesn't exist"]; a file that cannot be read
gives a Report with error set. Raises TypeError for any other type of path,
ValueError for a path with a NUL byte.)");
  module.def("analyze_bytes", &AnalyzeBytes, py::arg("data"), py::arg("name") = "", py::kw_only(),
             py::arg("deep") = false,
             R"(Runs the same analysis over data (bytes-like) as if it were a file's content.

name (str, bytes or os.PathLike) is the file's name: its ending gives the
extension verdict and the mismatch, and it is the Report's path. Nothing is
read from disk. deep=True asks the learned content model, of the data's
beginning and end, where the rules leave the type open, as analyze() does.)");
  // Whether the shared MIME database was found, which the package tells
  // once, as the command line does, where it was not.
  module.def("_mime_database_found",
             [] { return !tarvolin::magic::MimeDatabase::System().Empty(); });
  module.def("analyze_fd", &AnalyzeDescriptor, py::arg("file"), py::arg("name") = "", py::kw_only(),
             py::arg("magic") = false, py::arg("uncompress") = false, py::arg("members") = false,
             py::arg("deep") = false, py::arg("hash") = py::none(),
             R"(Analyses the file open under a descriptor: an int, or an object with fileno()
(an open file). name (str, bytes or os.PathLike) is the file's name, for the
extension verdict and the mismatch; it is the Report's path. magic,
uncompress, members and deep ask what they ask of analyze().

The file is read through the descriptor's own file, not its path, and the
descriptor's offset is left where it was. Only a regular file or a block
device is read: a pipe, a socket or a terminal gives a Report with error set,
as a named one does (use analyze_bytes() on what was read from it).)");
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
             py::arg("charset") = false, py::arg("deep") = false, py::arg("hash") = py::none(),
             R"(Analyses every path of an iterable, in jobs worker threads (default: one per
core), and returns an iterator of their Reports in the order of the paths.
With charset=True each Report's ``charset`` is found too, which may read
past the first 4 KiB of a file; with deep=True the learned content model is
asked where the rules leave a type open (--deep); hash="sha256" (or "md5",
"sha1", "xxh128") reads each file whole for its digest (--hash).

The workers run without the interpreter's lock. Paths are taken from the
iterable as the reports are consumed, a few batches ahead, so a generator
over a huge tree is never held whole. A path of the wrong type raises
TypeError once the reports before it have been returned.)");
}
