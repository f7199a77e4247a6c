#include "python/report.h"

#include <sys/stat.h>

#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/charset.h"
#include "identify/header/identify_header.h"
#include "python/paths.h"
#include "scan/escape.h"
#include "scan/record_fields.h"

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

// How the run ended, as Report.ending says it.
const char* Ending(const AnalyzedFile& analysis) {
  switch (analysis.End()) {
    case scan::Outcome::Missing:
    case scan::Outcome::Directory:
      return "missing";
    case scan::Outcome::Failed:
      return "failed";
    case scan::Outcome::Analysed:
      break;
  }
  return "analyzed";
}

// A report pickles as its record: the path as given, the record's JSON as the
// table of its fields writes it, and what the JSON cannot give back, in the
// analysis's own bytes. The first item names the layout and the table's
// fields, so that a pickle made before a field was added is refused rather
// than misread.
const std::string& RecordLayout() {
  static const std::string layout = [] {
    std::string keys;
    for (const scan::RecordField& field : scan::record::Fields) {
      keys += field.Json;
      keys += ',';
    }
    // FNV-1a, enough to tell one table from another.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : keys) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("tarvolin.Report/4/") + digits;
  }();
  return layout;
}

py::bytes Bytes(std::string_view text) { return py::bytes(text.data(), text.size()); }

template <typename Line>
py::tuple BytesLines(std::size_t count, Line line) {
  py::tuple lines(count);
  for (std::size_t k = 0; k < count; ++k) lines[k] = Bytes(line(k));
  return lines;
}

const Format* FormatById(std::string_view id) {
  static const std::unordered_map<std::string_view, const Format*> formats = [] {
    std::unordered_map<std::string_view, const Format*> byId;
    for (const Format* format : KnownFormats()) byId.emplace(format->Id, format);
    return byId;
  }();
  const auto found = formats.find(id);
  if (found == formats.end()) throw py::value_error("a Report's record names an unknown format");
  return found->second;
}

constexpr std::array<std::pair<scan::Outcome, std::string_view>, 4> OutcomeNames{{
    {scan::Outcome::Analysed, "analysed"},
    {scan::Outcome::Missing, "missing"},
    {scan::Outcome::Directory, "directory"},
    {scan::Outcome::Failed, "failed"},
}};

std::string_view OutcomeName(scan::Outcome end) {
  for (const auto& [outcome, name] : OutcomeNames)
    if (outcome == end) return name;
  return "analysed";
}

scan::Outcome OutcomeNamed(std::string_view named) {
  for (const auto& [outcome, name] : OutcomeNames)
    if (name == named) return outcome;
  throw py::value_error("a Report's record names an unknown outcome");
}

// The charset a record names, as one of TextEncoding's own names, which the
// analysis keeps as views.
std::string_view CharsetNamed(const py::handle name) {
  if (name.is_none()) return {};
  const std::string text = name.cast<std::string>();
  for (std::string_view known : {"us-ascii", "utf-8", "utf-7", "utf-16le", "utf-16be", "utf-32le",
                                 "utf-32be", "iso-8859-1", "unknown-8bit", "ebcdic", "binary"}) {
    if (known == text) return known;
  }
  throw py::value_error("a Report's record names an unknown charset");
}

constexpr std::size_t RecordItems = 12;

py::tuple Record(const Report& report) {
  const AnalyzedFile& a = report.Analysis;
  const Format* format = a.HeaderFormat();
  return py::make_tuple(
      RecordLayout(), report.Path, Bytes(a.Json()), std::string(OutcomeName(a.End())), a.Mismatch(),
      a.Error() ? py::object(Bytes(*a.Error())) : py::object(py::none()),
      format ? py::object(py::str(std::string(format->Id))) : py::object(py::none()),
      BytesLines(a.HeaderLines(), [&](std::size_t k) { return a.Header(k); }), Bytes(a.Extension()),
      BytesLines(a.DumpRows(), [&](std::size_t k) { return a.Dump(k); }), TextOrNone(a.Charset()),
      report.Members);
}

Report FromRecord(const py::tuple& record) {
  if (record.size() != RecordItems || !py::isinstance<py::str>(record[0]) ||
      record[0].cast<std::string>() != RecordLayout()) {
    throw py::value_error("not the record of a tarvolin.Report of this version");
  }
  const PathArgument path = ToPathArgument(record[1]);
  AnalyzedFile::Parts parts;
  parts.Json = record[2].cast<std::string>();
  parts.End = OutcomeNamed(record[3].cast<std::string>());
  parts.Mismatch = record[4].cast<bool>();
  if (!record[5].is_none()) parts.Error = record[5].cast<std::string>();
  if (!record[6].is_none()) parts.HeaderFormat = FormatById(record[6].cast<std::string>());
  for (const py::handle line : record[7].cast<py::tuple>())
    parts.Header.push_back(line.cast<std::string>());
  parts.Extension = record[8].cast<std::string>();
  for (const py::handle row : record[9].cast<py::tuple>())
    parts.Dump.push_back(row.cast<std::string>());
  parts.Charset = CharsetNamed(record[10]);
  return Report{path.Path, AnalyzedFile::FromParts(std::move(parts)), record[11]};
}

// Reports are equal by their record, their path and their members: the
// charset, which scan() finds only when asked, is left out.
bool Equal(const Report& a, const Report& b) {
  return a.Analysis.Json() == b.Analysis.Json() && a.Analysis.End() == b.Analysis.End() &&
         a.Path.equal(b.Path) && a.Members.equal(b.Members);
}

}  // namespace

AnalyzedFile::AnalyzedFile(const scan::FileReport& report, const scan::RecordStyle& style)
    : headerLines_(report.Header.size()),
      headerFormat_(report.HeaderFormat),
      end_(report.End),
      mismatch_(report.Type.Mismatch),
      charset_(report.Charset) {
  if (report.Failed()) error_ = report.Error;
  // A record with its dump is about a kilobyte: one allocation, not a dozen.
  json_.reserve(1536);
  scan::AppendJson(json_, report, style);
  ends_.reserve(report.Header.size() + 1 + report.Dump.size());
  texts_.reserve(640);
  for (const std::string& line : report.Header) AddText(line);
  AddText(report.Extension);
  for (const std::string& row : report.Dump) AddText(row);
}

AnalyzedFile AnalyzedFile::FromParts(Parts parts) {
  AnalyzedFile file;
  file.json_ = std::move(parts.Json);
  file.end_ = parts.End;
  file.mismatch_ = parts.Mismatch;
  file.charset_ = parts.Charset;
  file.error_ = std::move(parts.Error);
  file.headerFormat_ = parts.HeaderFormat;
  file.headerLines_ = parts.Header.size();
  for (const std::string& line : parts.Header) file.AddText(line);
  file.AddText(parts.Extension);
  for (const std::string& row : parts.Dump) file.AddText(row);
  return file;
}

void AnalyzedFile::AddText(std::string_view text) {
  texts_ += text;
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

std::string_view AnalyzedFile::Text(std::size_t k) const {
  const std::uint32_t start = k == 0 ? 0 : ends_[k - 1];
  return std::string_view(texts_).substr(start, ends_[k] - start);
}

AnalyzedFile AnalyzeFile(scan::Analyzer& analyzer, const std::string& path,
                         const scan::RecordStyle& style) {
  return AnalyzedFile(analyzer.Analyze(path), style);
}

AnalyzedFile AnalyzeFileThrough(scan::Analyzer& analyzer, const std::string& path,
                                std::string through, const scan::RecordStyle& style) {
  return AnalyzedFile(analyzer.AnalyzeThrough(path, std::move(through)), style);
}

AnalyzedFile AnalyzeWith(FileAccess& files, const std::string& path, std::uint64_t size,
                         const std::string_view* deep) {
  AnalysisState state;
  return AnalyzedFile(scan::AnalyzeWith(state, files, path, deep, size));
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
            // The record's own "type", so that the two cannot drift apart.
            return JsonLoads(r.Analysis.Json())["type"];
          },
          "What the file is: tarvolin-cli's \"type\", a dict of \"mime\", \"description\" "
          "(the shared MIME database's comment, or None), \"basis\" (the witness that decided: "
          "\"header\", \"container\", \"content\", \"name\", \"magic\", \"model\" or "
          "\"text\"), \"confidence\" (\"certain\", \"likely\" or \"guess\"), with "
          "\"candidates\" where witnesses disagree and a \"problem\" where a container's "
          "directory is damaged; None for a file that was not analysed.")
      .def_property_readonly(
          "charset", [](const Report& r) { return TextOrNone(r.Analysis.Charset()); },
          "The charset of the content, as ``file --mime-encoding`` names it (\"us-ascii\", "
          "\"utf-8\", \"iso-8859-1\", \"utf-16le\", \"binary\", ...), judged from its first "
          "64 KiB; None for a file that was not analysed, and in the reports of scan() unless "
          "it was asked with charset=True.")
      .def_property_readonly(
          "members", [](const Report& r) { return r.Members; },
          "With analyze(..., members=True), for an archive (ZIP, tar, 7z, cab): a Report "
          "for each of its members, as ``tarvolin-cli --members`` gives them, their paths "
          "ARCHIVE#member; an empty list for a file that is no archive. None otherwise.")
      // A member's place, from the record itself, as "type" is.
      .def_property_readonly(
          "archive",
          [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("archive"); },
          "For a member's Report: the path of the Report of the archive that holds it (the "
          "member's path is that, \"#\" and its name with \"#\" and \"%\" escaped as %23 and "
          "%25). None for a file.")
      .def_property_readonly(
          "member",
          [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("member"); },
          "For a member's Report: its own name, exactly as its archive stores it. None for a "
          "file.")
      .def_property_readonly(
          "depth",
          [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("depth", 0); },
          "How deep a member lies: 1 in the archive analysed, 2 in an archive in it, and so "
          "on; 0 for a file.")
      // The file's facts, from the record, as "type" is.
      .def_property_readonly(
          "size", [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("size"); },
          "The file's size in bytes, from the run's one fstat; None for data given in memory, "
          "a member, or a path that names no file.")
      .def_property_readonly(
          "mtime",
          [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("mtime"); },
          "The time of the file's last change, in UTC as tarvolin-cli's \"mtime\" gives it "
          "(\"2001-02-03T04:05:06Z\"); None where size is None.")
      .def_property_readonly(
          "hash", [](const Report& r) { return JsonLoads(r.Analysis.Json()).attr("get")("hash"); },
          "With analyze(..., hash=\"sha256\") (or \"md5\", \"sha1\", \"xxh128\"): the "
          "whole file's digest as {algorithm: hex}, as tarvolin-cli --hash gives it; None "
          "when no digest was asked or the file could not be read whole.")
      .def_property_readonly(
          "mismatch", [](const Report& r) { return r.Analysis.Mismatch(); },
          "True when the header says the file is something its name's ending does not fit.")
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
      // What strict=True needs to tell a directory from nothing, as the
      // run's one open found it, rather than by asking the system again.
      .def_property_readonly(
          "_names_directory",
          [](const Report& r) { return r.Analysis.End() == scan::Outcome::Directory; })
      .def_property_readonly(
          "ending", [](const Report& r) { return Ending(r.Analysis); },
          "How the analysis ended: \"analyzed\" (both verdicts given), \"missing\" (the "
          "path names no file, or a directory: the header says \"File doesn't exist\") or "
          "\"failed\" (error says why).")
      .def(
          "__eq__",
          [](const Report& a, const py::object& b) -> py::object {
            if (!py::isinstance<Report>(b))
              return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(Equal(a, b.cast<const Report&>()));
          },
          py::is_operator())
      .def("__hash__",
           [](const Report& r) {
             return py::hash(py::make_tuple(r.Path, Bytes(r.Analysis.Json())));
           })
      .def(py::pickle(&Record, &FromRecord))
      .def("__repr__", &Repr);
}

}  // namespace tarvolin::python
