#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_run.h"
#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "scan/walked_directory.h"

namespace tarvolin::cli {

// Lines kept from one analysis to the next: clearing keeps every line's
// storage, so that a worker's report stops allocating once it has grown.
class Lines {
 public:
  using value_type = std::string;
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;

  Lines() = default;
  Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
  }

  void clear() { size_ = 0; }
  void push_back(std::string_view line) {
    if (size_ == lines_.size()) lines_.emplace_back();
    lines_[size_++].assign(line);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t i) const { return lines_[i]; }
  const std::string& front() const { return lines_.front(); }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.begin() + static_cast<std::ptrdiff_t>(size_); }

  friend bool operator==(const Lines& a, const Lines& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<std::string> lines_;
  std::size_t size_ = 0;
};

// Everything one analysis showed, as the window would show it.
struct FileReport {
  std::string Path;       // exactly as given
  Lines Header;           // the header lines, Windows-1252 bytes
  std::string Extension;  // the extension text
  Lines Dump;             // the eight dump rows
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
// "-" is the data read from standard input, when there is any. The state, the
// report and every buffer are kept from file to file, so that an analysis
// allocates nothing once they have grown. Given a MIME database (--magic), it
// also asks libmagic about each file's start, read in the run's one read, and
// judges the name by the database too.
class Analyzer {
 public:
  explicit Analyzer(const StandardInput* standardInput = nullptr,
                    const magic::MimeDatabase* names = nullptr);
  Analyzer(const Analyzer&) = delete;
  Analyzer& operator=(const Analyzer&) = delete;
  ~Analyzer();

  // The report on Path, valid until the next call. A path a walk found is
  // opened from the directory that listed it (see Listing).
  const FileReport& Analyze(const std::string& path, const Listing& listing = {});

  // Opens the directory Prefix names (its path and its slash) and looks up
  // the paths analysed next that begin with it from there, until another
  // one is held: their opens then walk only their last component. Speed
  // alone depends on it, so a directory that cannot be opened is not held.
  void HoldDirectory(std::string_view prefix);
  std::string_view HeldDirectory() const { return held_; }

 private:
  void AskMagic(FileReport& report, std::string_view head);

  AnalysisState state_;
  PosixFileAccess files_;
  const StandardInput* standardInput_;
  FileReport report_;
  const magic::MimeDatabase* names_;
  std::unique_ptr<magic::MagicLibrary> magic_;
  // Why this worker has no libmagic, when loading it failed.
  std::string magicFailure_;
  int directory_ = -1;
  std::string held_;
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
