#include "cli/report.h"

#include "analysis/dump.h"
#include "cli/escape.h"
#include "cli/mime_type.h"
#include "cli/standard_input.h"
#include "identify/header/mismatch.h"
#include "magic/name_claims.h"

namespace tarvolin::cli {

namespace {

void AppendJsonArray(std::string& out, const std::vector<std::string>& lines) {
  out += '[';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonWindows1252(out, lines[i]);
  }
  out += ']';
}

void AppendJsonOrNull(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, text);
  }
}

}  // namespace

Analyzer::Analyzer(const StandardInput* standardInput, const magic::MimeDatabase* names)
    : files_(names != nullptr ? magic::MagicHeadLength : HeadLength),
      standardInput_(standardInput),
      names_(names) {
  if (names_ == nullptr) return;
  try {
    magic_ = std::make_unique<magic::MagicLibrary>();
  } catch (const std::exception& failure) {
    // Told for each file of this worker, rather than taking the scan down.
    magicFailure_ = failure.what();
  }
}

void Analyzer::AskMagic(FileReport& report, std::string_view head) {
  report.MagicAsked = true;
  if (report.Missing || report.Error) return;
  if (!magic_) {
    report.Error = magicFailure_;
    return;
  }
  report.Magic = magic_->Describe(head);
  if (report.Mismatch) {
    report.MismatchBasis = FileReport::Basis::Header;
  } else if (report.Magic &&
             magic::ContentMisfitsName(*names_, report.Magic->Mime, state_.FileName)) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Magic;
  }
}

FileReport Analyzer::Analyze(const std::string& path) {
  const std::size_t headLength = names_ != nullptr ? magic::MagicHeadLength : HeadLength;
  if (standardInput_ == nullptr || path != StandardInputPath) {
    FileReport report = AnalyzeWith(state_, files_, path);
    // The head the run read stays after the run, as long as the file was.
    if (names_ != nullptr) AskMagic(report, files_.Head());
    return report;
  }
  // A pipe cannot be read twice or at an offset, so its start, as held in
  // memory, stands for the file.
  MemoryFileAccess data(headLength);
  data.Add(path, standardInput_->Data);
  if (standardInput_->Error) data.FailFromOperation(0, *standardInput_->Error);
  FileReport report = AnalyzeWith(state_, data, path);
  if (names_ != nullptr) AskMagic(report, data.Head());
  return report;
}

FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, const std::string& path) {
  state.FilePath = path;
  // As if the file had been chosen in a file list: the name after the last "/".
  const std::size_t slash = path.rfind('/');
  state.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
  RecordingView view;
  AnalysisRun run{state, view, files};
  const AnalysisEnd end = AnalyzeFile(run);

  FileReport report;
  report.Path = path;
  report.Header = std::move(view.List1);
  report.Extension = std::move(view.Label7);
  report.Dump = std::move(view.List2);
  if (end == AnalysisEnd::Failed) report.Error = view.Failures.front();
  report.HeaderFormat = state.HeaderFormat;
  report.Missing = end == AnalysisEnd::Missing;
  report.Mismatch = end == AnalysisEnd::Analysed && NameMisfits(report.HeaderFormat, path);
  return report;
}

void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style) {
  out += "{\"path\": ";
  // Each byte that is not UTF-8 becomes U+FFFD, as the contract says.
  AppendJsonString(out, report.Path);
  // A path that is not UTF-8 lost bytes above; its exact bytes follow.
  if (!IsValidUtf8(report.Path)) {
    out += ", \"path_base64\": \"";
    AppendBase64(out, report.Path);
    out += '"';
  }
  out += ", \"header\": ";
  AppendJsonArray(out, report.Header);
  out += ", \"extension\": ";
  AppendJsonWindows1252(out, report.Extension);
  out += ", \"dump\": ";
  if (style.Dump) {
    AppendJsonArray(out, report.Dump);
  } else {
    out += "null";
  }
  out += ", \"error\": ";
  if (report.Error) {
    AppendJsonString(out, *report.Error);
  } else {
    out += "null";
  }
  out += ", \"id\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Id : "");
  out += ", \"weak\": ";
  out += report.HeaderFormat && report.HeaderFormat->Strength == Evidence::Weak ? "true" : "false";
  out += ", \"mime\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Mime : "");
  out += ", \"mismatch\": ";
  out += report.Mismatch ? "true" : "false";
  if (report.MagicAsked) {
    out += ", \"basis\": ";
    switch (report.MismatchBasis) {
      case FileReport::Basis::None:
        out += "null";
        break;
      case FileReport::Basis::Header:
        out += "\"header\"";
        break;
      case FileReport::Basis::Magic:
        out += "\"magic\"";
        break;
    }
    out += ", \"magic\": ";
    if (report.Magic) {
      out += "{\"description\": ";
      AppendJsonString(out, ValidUtf8(report.Magic->Description));
      out += ", \"mime\": ";
      AppendJsonOrNull(out, ValidUtf8(report.Magic->Mime));
      out += '}';
    } else {
      out += "null";
    }
  }
  out += '}';
}

void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style) {
  if (!style.Brief) {
    AppendTerminalSafe(out, report.Path);
    out += ": ";
  }
  // A file that could not be analysed has no type; its line says why, as the
  // line form does.
  if (style.MimeType && !report.Error && !report.Missing) {
    out += MimeTypeOf(report);
    return;
  }
  for (std::size_t i = 0; i < report.Header.size(); ++i) {
    if (i > 0) out += "; ";
    AppendTerminalWindows1252(out, report.Header[i]);
  }
  if (report.Error) {
    if (!report.Header.empty()) out += "; ";
    out += "error: ";
    AppendTerminalSafe(out, *report.Error);
  }
  if (style.MimeType) return;
  out += " | ";
  AppendTerminalWindows1252(out, report.Extension);
  if (report.MagicAsked) {
    out += " | ";
    if (report.Magic) {
      AppendTerminalSafe(out, report.Magic->Description);
    } else {
      out += '-';
    }
  }
}

void AppendLong(std::string& out, const FileReport& report, const RecordStyle& style) {
  AppendTerminalSafe(out, report.Path);
  out += "\n  Header(s):\n";
  for (const std::string& line : report.Header) {
    out += "    ";
    AppendTerminalWindows1252(out, line);
    out += '\n';
  }
  out += "  Extension:\n    ";
  AppendTerminalWindows1252(out, report.Extension);
  out += '\n';
  if (report.MagicAsked) {
    out += "  Magic:\n    ";
    if (report.Magic) {
      AppendTerminalSafe(out, report.Magic->Description);
      if (!report.Magic->Mime.empty()) {
        out += "\n    ";
        AppendTerminalSafe(out, report.Magic->Mime);
      }
    } else {
      out += '-';
    }
    out += '\n';
  }
  if (report.Error) {
    out += "  Error:\n    ";
    AppendTerminalSafe(out, *report.Error);
    out += '\n';
  }
  if (style.Dump && !report.Dump.empty()) {
    out += "  First 128 bytes:\n      ";
    out += DumpRuler;
    out += '\n';
    for (const std::string& row : report.Dump) {
      out += "  ";
      // Every character keeps one cell, so the columns stay under the ruler.
      AppendTerminalCells(out, row);
      out += '\n';
    }
  }
  out += '\n';
}

}  // namespace tarvolin::cli
