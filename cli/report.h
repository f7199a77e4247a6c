#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_run.h"
#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "magic/mime_database.h"

namespace tarvolin::cli {

// Everything one analysis showed, as the window would show it.
struct FileReport {
  std::string Path;                 // exactly as given
  std::vector<std::string> Header;  // List1, Windows-1252 bytes
  std::string Extension;            // Label7
  std::vector<std::string> Dump;    // List2
  std::optional<std::string> Error;
  const Format* HeaderFormat = nullptr;
  // The path named no file ("File doesn't exist"), as opposed to a failure.
  bool Missing = false;
  // The header verdict says the file is something its ending does not fit,
  // or (with --magic) libmagic's type is unrelated to what the name claims.
  bool Mismatch = false;

  // With --magic only: libmagic was asked, what it said (nothing when the
  // library gave no answer or the file was not analysed), and which verdict
  // made the mismatch, the header's first.
  enum class Basis { None, Header, Magic };
  bool MagicAsked = false;
  std::optional<magic::MagicVerdict> Magic;
  Basis MismatchBasis = Basis::None;
};

// One analysis of Path through Files, as the window would run it had the file
// been chosen in a file list. State is reused from run to run.
FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, const std::string& path);

struct StandardInput;

// Runs analyses of real files, one after the other; one per worker. The path
// "-" is the data read from standard input, when there is any. Given a MIME
// database (--magic), it also asks libmagic about each file's start, read in
// the run's one read, and judges the name by the database too.
class Analyzer {
 public:
  explicit Analyzer(const StandardInput* standardInput = nullptr,
                    const magic::MimeDatabase* names = nullptr);
  FileReport Analyze(const std::string& path);

 private:
  void AskMagic(FileReport& report, std::string_view head);

  AnalysisState state_;
  PosixFileAccess files_;
  const StandardInput* standardInput_;
  const magic::MimeDatabase* names_;
  std::unique_ptr<magic::MagicLibrary> magic_;
  // Why this worker has no libmagic, when loading it failed.
  std::string magicFailure_;
};

// What a record shows beyond its form.
struct RecordStyle {
  bool Brief = false;     // the line form without "path: " in front
  bool MimeType = false;  // the line form gives the MIME type alone
  bool Dump = true;       // JSON and the long form show the dump
};

// One JSON object on one line, without the line end. Without the dump,
// "dump" is null.
void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style = {});
// One greppable line: "path: header lines; ... | extension", or "path: type"
// with MimeType; no line end.
void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style = {});
// Both verdicts as blocks and the dump under its ruler, ending in a blank line.
void AppendLong(std::string& out, const FileReport& report, const RecordStyle& style = {});

}  // namespace tarvolin::cli
