#include "python/report.h"

#include <pybind11/stl.h>

#include <optional>
#include <vector>

#include "analysis/charset.h"
#include "scan/escape.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

// The analysis writes text in the window's character set, Windows-1252;
// Python gets it decoded, as the JSON has it.
py::str Decoded(std::string_view windows1252) { return py::str(DecodeWindows1252(windows1252)); }

template <typename Line>
py::list DecodedLines(std::size_t count, Line line) {
  py::list decoded(count);
  for (std::size_t k = 0; k < count; ++k) decoded[k] = Decoded(line(k));
  return decoded;
}

py::object TextOrNone(std::string_view text) {
  if (text.empty()) return py::none();
  return py::str(std::string(text));
}

py::object JsonLoads(const std::string& json) {
  static py::object loads = py::module_::import("json").attr("loads");
  return loads(py::str(json));
}

std::string Repr(const Report& report) {
  const AnalyzedFile& analysis = report.Analysis;
  std::string repr = "<tarvolin.Report ";
  repr += py::repr(report.Path).cast<std::string>();
  repr += ": ";
  repr += analysis.Error()
              ? "error " + py::repr(py::str(scan::ValidUtf8(*analysis.Error()))).cast<std::string>()
          : analysis.HeaderLines() == 0 ? std::string("no header")
                                        : py::repr(Decoded(analysis.Header(0))).cast<std::string>();
  repr += '>';
  return repr;
}

}  // namespace

AnalyzedFile::AnalyzedFile(const scan::FileReport& report)
    : headerLines_(report.Header.size()),
      error_(report.Error),
      headerFormat_(report.HeaderFormat),
      mismatch_(report.Mismatch),
      typed_(report.Typed),
      typeMime_(report.TypeMime),
      typeDescription_(report.TypeDescription),
      typeBasis_(magic::BasisName(report.TypeBasis)) {
  // A record with its dump is about a kilobyte: one allocation, not a dozen.
  json_.reserve(1536);
  scan::AppendJson(json_, report);
  ends_.reserve(report.Header.size() + 1 + report.Dump.size());
  texts_.reserve(640);
  const auto add = [this](std::string_view line) {
    texts_ += line;
    ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
  };
  for (const std::string& line : report.Header) add(line);
  add(report.Extension);
  for (const std::string& row : report.Dump) add(row);
}

std::string_view AnalyzedFile::Text(std::size_t k) const {
  const std::uint32_t start = k == 0 ? 0 : ends_[k - 1];
  return std::string_view(texts_).substr(start, ends_[k] - start);
}

AnalyzedFile AnalyzeFile(scan::Analyzer& analyzer, const std::string& path) {
  return AnalyzedFile(analyzer.Analyze(path));
}

AnalyzedFile AnalyzeWith(FileAccess& files, const std::string& path) {
  AnalysisState state;
  return AnalyzedFile(scan::AnalyzeWith(state, files, path));
}

void DefineReport(py::module_& module) {
  py::class_<Report> report(module, "Report", R"(What Tarvolin made of one file.

The same analysis as the window and ``tarvolin-cli``: the header verdict
(``header``), the extension verdict (``extension``) and the hex dump of the
first 128 bytes (``dump``), with the machine-readable ``id``, ``mime`` and
``mismatch`` of the header verdict. ``to_dict()`` and ``to_json()`` give
exactly what ``tarvolin-cli --json`` prints for the same path.

A path that names no file (or names a directory) gives the one header line
"File doesn't exist" and no error. A file that cannot be read gives
``error``, with the lines written before the failure.)");
  report.attr("__module__") = "tarvolin";
  report
      .def_property_readonly(
          "path", [](const Report& r) { return r.Path; },
          "The path as given, after os.fspath: str or bytes.")
      .def_property_readonly(
          "header",
          [](const Report& r) {
            const AnalyzedFile& a = r.Analysis;
            return DecodedLines(a.HeaderLines(), [&](std::size_t k) { return a.Header(k); });
          },
          "The header verdict: one or more lines.")
      .def_property_readonly(
          "extension", [](const Report& r) { return Decoded(r.Analysis.Extension()); },
          "What the name's ending usually stands for, or \"Unknown\".")
      .def_property_readonly(
          "dump",
          [](const Report& r) {
            const AnalyzedFile& a = r.Analysis;
            return DecodedLines(a.DumpRows(), [&](std::size_t k) { return a.Dump(k); });
          },
          "The eight rows of the hex dump of the first 128 bytes (none for a missing file).")
      .def_property_readonly(
          "error",
          [](const Report& r) -> py::object {
            const auto& error = r.Analysis.Error();
            if (!error) return py::none();
            return py::str(scan::ValidUtf8(*error));
          },
          "None, or the system's description of the failure that ended the analysis.")
      .def_property_readonly(
          "id",
          [](const Report& r) {
            const Format* format = r.Analysis.HeaderFormat();
            return TextOrNone(format ? format->Id : "");
          },
          "A stable id of the header verdict (\"zip\", \"gif\", ...), or None for the "
          "\"Could be\" guesses and \"Unknown\".")
      .def_property_readonly(
          "weak",
          [](const Report& r) {
            const Format* format = r.Analysis.HeaderFormat();
            return format != nullptr && format->Strength == Evidence::Weak;
          },
          "True when the header verdict is a short or textual signature that plain text can "
          "begin with too: weak evidence, never a mismatch.")
      .def_property_readonly(
          "mime",
          [](const Report& r) {
            const Format* format = r.Analysis.HeaderFormat();
            return TextOrNone(format ? format->Mime : "");
          },
          "The MIME type of the header verdict, or None.")
      .def_property_readonly(
          "type",
          [](const Report& r) -> py::object {
            const AnalyzedFile& a = r.Analysis;
            if (!a.Typed()) return py::none();
            py::dict type;
            type["mime"] = py::str(a.TypeMime());
            type["description"] = TextOrNone(a.TypeDescription());
            type["basis"] = py::str(std::string(a.TypeBasis()));
            return py::object(std::move(type));
          },
          "What the file is, content first, then the name: a dict of \"mime\", "
          "\"description\" (the shared MIME database's comment, or None) and \"basis\" "
          "(\"header\", \"content\", \"name\", \"magic\" or \"text\"), as "
          "tarvolin-cli's \"type\"; None for a file that was not analysed.")
      .def_property_readonly(
          "mismatch", [](const Report& r) { return r.Analysis.Mismatch(); },
          "True when the header, or the content's type, says the file is something its name's "
          "ending does not fit.")
      .def(
          "to_dict", [](const Report& r) { return JsonLoads(r.Analysis.Json()); },
          "The record of ``tarvolin-cli --json`` for this file, as a dict.")
      .def(
          "to_json",
          [](const Report& r) {
            const std::string& json = r.Analysis.Json();
            return py::reinterpret_steal<py::str>(
                PyUnicode_FromStringAndSize(json.data(), static_cast<Py_ssize_t>(json.size())));
          },
          "The line of ``tarvolin-cli --json`` for this file, without its line end.")
      .def(
          "to_json_bytes",
          [](const Report& r) {
            const std::string& json = r.Analysis.Json();
            return py::reinterpret_steal<py::bytes>(
                PyBytes_FromStringAndSize(json.data(), static_cast<Py_ssize_t>(json.size())));
          },
          "The same line as UTF-8 bytes, exactly as ``tarvolin-cli --json`` writes it: for "
          "a file opened in binary mode, it spares the decoding and encoding of a str.")
      .def("__repr__", &Repr);
}

}  // namespace tarvolin::python
