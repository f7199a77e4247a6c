#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/analyzer.h"
#include "scan/json_record.h"

namespace tarvolin::python {

// What one analysis made of a file, as the CLI reports it: its record, and
// the texts the attributes give, kept back to back so that a report costs
// a few allocations, not one a line.
class AnalyzedFile {
 public:
  AnalyzedFile() = default;
  explicit AnalyzedFile(const scan::FileReport& report, const scan::RecordStyle& style = {});

  // The CLI's JSON object for it, built by the CLI's own code, so that
  // to_json() and to_dict() cannot drift from `tarvolin-cli --json`.
  const std::string& Json() const { return json_; }

  std::size_t HeaderLines() const { return headerLines_; }
  std::string_view Header(std::size_t k) const { return Text(k); }
  std::string_view Extension() const { return Text(headerLines_); }
  std::size_t DumpRows() const { return ends_.size() - headerLines_ - 1; }
  std::string_view Dump(std::size_t k) const { return Text(headerLines_ + 1 + k); }

  const std::optional<std::string>& Error() const { return error_; }
  const Format* HeaderFormat() const { return headerFormat_; }
  scan::Outcome End() const { return end_; }
  bool Analysed() const { return end_ == scan::Outcome::Analysed; }
  bool Mismatch() const { return mismatch_; }
  // The charset of the file's start, by file(1)'s names; empty where it was
  // not asked (scan's reports) or the file was not analysed.
  std::string_view Charset() const { return charset_; }
  void SetCharset(std::string_view charset) { charset_ = charset; }

  // What a pickle holds beyond the record's JSON: the outcome, and the texts
  // in the analysis's own bytes, which the JSON gives decoded.
  struct Parts {
    std::string Json;
    scan::Outcome End = scan::Outcome::Analysed;
    bool Mismatch = false;
    std::string_view Charset;
    std::optional<std::string> Error;
    const Format* HeaderFormat = nullptr;
    std::vector<std::string> Header;
    std::string Extension;
    std::vector<std::string> Dump;
  };
  static AnalyzedFile FromParts(Parts parts);

 private:
  std::string_view Text(std::size_t k) const;
  void AddText(std::string_view text);

  std::string json_;
  // Windows-1252 lines: the header's, the extension text, the dump's rows.
  std::string texts_;
  std::vector<std::uint32_t> ends_;
  std::size_t headerLines_ = 0;
  std::optional<std::string> error_;
  const Format* headerFormat_ = nullptr;
  scan::Outcome end_ = scan::Outcome::Analysed;
  bool mismatch_ = false;
  std::string_view charset_;  // one of TextEncoding's static names
};

// Analyses a real file; runs without the interpreter's lock.
// Style's Hash, where the analyzer was made to hash, puts the digest in the record.
AnalyzedFile AnalyzeFile(scan::Analyzer& analyzer, const std::string& path,
                         const scan::RecordStyle& style = {});
// The file opened through Through, under the name Path.
AnalyzedFile AnalyzeFileThrough(scan::Analyzer& analyzer, const std::string& path,
                                std::string through, const scan::RecordStyle& style = {});
// Bytes held in memory, Size of them, as a file named Path.
AnalyzedFile AnalyzeWith(FileAccess& files, const std::string& path, std::uint64_t size,
                         const std::string_view* deep = nullptr);

// tarvolin.Report: the analysis and the path object it was asked for; with
// members=True, an archive's members as Reports of their own (a list), else
// None.
struct Report {
  pybind11::object Path;
  AnalyzedFile Analysis;
  pybind11::object Members = pybind11::none();
};

void DefineReport(pybind11::module_& module);

}  // namespace tarvolin::python
