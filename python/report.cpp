#include "python/report.h"

#include <pybind11/stl.h>

#include <optional>
#include <vector>

#include "analysis/charset.h"
#include "cli/escape.h"

namespace py = pybind11;

namespace tarvolin::python {

namespace {

AnalysedFile WithJson(cli::FileReport fields) {
  AnalysedFile analysed{std::move(fields), {}};
  // A record with its dump is about a kilobyte: one allocation, not a dozen.
  analysed.Json.reserve(1536);
  cli::AppendJson(analysed.Json, analysed.Fields);
  return analysed;
}

// The analysis writes text in the window's character set, Windows-1252;
// Python gets it decoded, as the JSON has it.
py::str Decoded(std::string_view windows1252) { return py::str(DecodeWindows1252(windows1252)); }

py::list DecodedLines(const cli::Lines& lines) {
  py::list decoded(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) decoded[i] = Decoded(lines[i]);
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
  const cli::FileReport& fields = report.Analysis.Fields;
  std::string repr = "<tarvolin.Report ";
  repr += py::repr(report.Path).cast<std::string>();
  repr += ": ";
  repr += fields.Error
              ? "error " + py::repr(py::str(cli::ValidUtf8(*fields.Error))).cast<std::string>()
          : fields.Header.empty() ? std::string("no header")
                                  : py::repr(Decoded(fields.Header.front())).cast<std::string>();
  repr += '>';
  return repr;
}

}  // namespace

AnalysedFile AnalyseFile(cli::Analyzer& analyzer, const std::string& path) {
  return WithJson(analyzer.Analyze(path));
}

AnalysedFile AnalyseWith(FileAccess& files, const std::string& path) {
  AnalysisState state;
  return WithJson(cli::AnalyzeWith(state, files, path));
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
          "header", [](const Report& r) { return DecodedLines(r.Analysis.Fields.Header); },
          "The header verdict: one or more lines.")
      .def_property_readonly(
          "extension", [](const Report& r) { return Decoded(r.Analysis.Fields.Extension); },
          "What the name's ending usually stands for, or \"Unknown\".")
      .def_property_readonly(
          "dump", [](const Report& r) { return DecodedLines(r.Analysis.Fields.Dump); },
          "The eight rows of the hex dump of the first 128 bytes (none for a missing file).")
      .def_property_readonly(
          "error",
          [](const Report& r) -> py::object {
            const auto& error = r.Analysis.Fields.Error;
            if (!error) return py::none();
            return py::str(cli::ValidUtf8(*error));
          },
          "None, or the system's description of the failure that ended the analysis.")
      .def_property_readonly(
          "id",
          [](const Report& r) {
            const Format* format = r.Analysis.Fields.HeaderFormat;
            return TextOrNone(format ? format->Id : "");
          },
          "A stable id of the header verdict (\"zip\", \"gif\", ...), or None for the "
          "\"Could be\" guesses and \"Unknown\".")
      .def_property_readonly(
          "weak",
          [](const Report& r) {
            const Format* format = r.Analysis.Fields.HeaderFormat;
            return format != nullptr && format->Strength == Evidence::Weak;
          },
          "True when the header verdict is a short or textual signature that plain text can "
          "begin with too: weak evidence, never a mismatch.")
      .def_property_readonly(
          "mime",
          [](const Report& r) {
            const Format* format = r.Analysis.Fields.HeaderFormat;
            return TextOrNone(format ? format->Mime : "");
          },
          "The MIME type of the header verdict, or None.")
      .def_property_readonly(
          "mismatch", [](const Report& r) { return r.Analysis.Fields.Mismatch; },
          "True when the header says the file is something its name's ending does not fit.")
      .def(
          "to_dict", [](const Report& r) { return JsonLoads(r.Analysis.Json); },
          "The record of ``tarvolin-cli --json`` for this file, as a dict.")
      .def(
          "to_json", [](const Report& r) { return r.Analysis.Json; },
          "The line of ``tarvolin-cli --json`` for this file, without its line end.")
      .def("__repr__", &Repr);
}

}  // namespace tarvolin::python
