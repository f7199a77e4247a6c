#include "scan/report.h"

#include <fcntl.h>
#include <unistd.h>

#include "analysis/dump.h"
#include "common/path_name.h"
#include "identify/header/mismatch.h"
#include "magic/name_claims.h"
#include "scan/escape.h"
#include "scan/mime_type.h"
#include "scan/standard_input.h"

namespace tarvolin::cli {

namespace {

void AppendJsonArray(std::string& out, const Lines& lines) {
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

// The outputs of a run, written straight into the report.
class ReportView final : public AnalysisView {
 public:
  explicit ReportView(FileReport& report) : report_(report) {}

  void ClearHeaderLines() override { report_.Header.clear(); }
  void AppendHeaderLine(std::string_view line) override { report_.Header.push_back(line); }
  void SetExtensionText(std::string_view text) override { report_.Extension.assign(text); }
  void ClearDumpRows() override { report_.Dump.clear(); }
  void AppendDumpRow(std::string_view row) override { report_.Dump.push_back(row); }
  void ShowBusyPointer() override {}
  void ShowDefaultPointer() override {}
  void ShowFailure(std::string_view description) override { report_.Error = description; }

 private:
  FileReport& report_;
};

// One run over Files into Report, which keeps its storage from run to run.
void AnalyzeInto(AnalysisState& state, FileAccess& files, const std::string& path,
                 FileReport& report) {
  state.FilePath.assign(path);
  // As if the file had been chosen in a file list: the name after the last "/".
  state.FileName.assign(LastPathComponent(path));
  report.Path.assign(path);
  report.Error.reset();
  ReportView view(report);
  AnalysisRun run{state, view, files};
  const AnalysisEnd end = AnalyzeFile(run);
  report.HeaderFormat = state.HeaderFormat;
  report.Missing = end == AnalysisEnd::Missing;
  report.Mismatch = end == AnalysisEnd::Analyzed && NameMisfits(report.HeaderFormat, path);
}

// libmagic's type judged against the name by the database, except where the
// name claims no format at all or the header's own signature already says the
// name fits: the database knows fewer endings for a format than its users do
// (an Illustrator file is a PDF, yet the database does not make it a kind of
// one).
bool MagicMisfitsName(const magic::MimeDatabase& names, const FileReport& report,
                      std::string_view fileName) {
  return !EndingClaimsNoFormat(fileName) && !NameFits(report.HeaderFormat, fileName) &&
         magic::ContentMisfitsName(names, report.Magic->Mime, fileName);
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
  report.Magic.reset();
  report.MismatchBasis = FileReport::Basis::None;
  if (report.Missing || report.Error) return;
  if (!magic_) {
    report.Error = magicFailure_;
    return;
  }
  report.Magic = magic_->Describe(head);
  // Given no bytes, libmagic says application/x-empty; given an empty file
  // (a run that read nothing), it says inode/x-empty, as file(1) prints.
  if (report.Magic && head.empty() && report.Magic->Mime == "application/x-empty") {
    report.Magic->Mime = "inode/x-empty";
  }
  if (report.Mismatch) {
    report.MismatchBasis = FileReport::Basis::Header;
  } else if (report.Magic && MagicMisfitsName(*names_, report, state_.FileName)) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Magic;
  }
}

Analyzer::~Analyzer() {
  if (directory_ >= 0) ::close(directory_);
}

void Analyzer::HoldDirectory(std::string_view prefix) {
  if (directory_ >= 0) ::close(directory_);
  held_.assign(prefix);
  // O_PATH: the descriptor serves look-ups only, so nothing is read and no
  // permission beyond the search the paths need anyway is asked for.
  directory_ = ::open(held_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) held_.clear();
  files_.LookUpIn(directory_, held_);
}

const FileReport& Analyzer::Analyze(const std::string& path, const Listing& listing) {
  const std::size_t headLength = names_ != nullptr ? magic::MagicHeadLength : HeadLength;
  if (listing.Directory) {
    files_.OpenAsListed({listing.Directory->Descriptor(), listing.Directory->Device(),
                         listing.Inode, listing.FollowedLink});
  }
  if (listing.Directory || standardInput_ == nullptr || path != StandardInputPath) {
    AnalyzeInto(state_, files_, path, report_);
    // The head the run read stays after the run, as long as the file was.
    if (names_ != nullptr) AskMagic(report_, files_.Head());
    return report_;
  }
  // A pipe cannot be read twice or at an offset, so its start, as held in
  // memory, stands for the file.
  MemoryFileAccess data(headLength);
  data.Add(path, standardInput_->Data);
  if (standardInput_->Error) data.FailFromOperation(0, *standardInput_->Error);
  AnalyzeInto(state_, data, path, report_);
  if (names_ != nullptr) AskMagic(report_, data.Head());
  return report_;
}

FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, const std::string& path) {
  FileReport report;
  AnalyzeInto(state, files, path, report);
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
      AppendJsonString(out, report.Magic->Description);
      out += ", \"mime\": ";
      AppendJsonOrNull(out, report.Magic->Mime);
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
