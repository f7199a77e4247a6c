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
  explicit AnalyzedFile(const scan::FileReport& report);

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
  // The path named no file ("File doesn't exist"), as opposed to a failure.
  bool Missing() const { return missing_; }
  // Missing, because the path names a directory.
  bool Directory() const { return directory_; }
  bool Mismatch() const { return mismatch_; }
  // The type a container's directory gives, and whether it made the mismatch.
  const scan::ContainerType& Container() const { return container_; }
  bool MismatchByContainer() const { return mismatchByContainer_; }
  // The file's type (tarvolin-cli's "type"); Typed is false when the file was
  // not analysed.
  bool Typed() const { return typed_; }
  const std::string& TypeMime() const { return typeMime_; }
  const std::string& TypeDescription() const { return typeDescription_; }
  std::string_view TypeBasis() const { return typeBasis_; }
  scan::FileReport::Basis MismatchBasis() const { return mismatchBasis_; }

 private:
  std::string_view Text(std::size_t k) const;

  std::string json_;
  // Windows-1252 lines: the header's, the extension text, the dump's rows.
  std::string texts_;
  std::vector<std::uint32_t> ends_;
  std::size_t headerLines_ = 0;
  std::optional<std::string> error_;
  const Format* headerFormat_ = nullptr;
  bool missing_ = false;
  bool directory_ = false;
  bool mismatch_ = false;
  scan::ContainerType container_;
  bool mismatchByContainer_ = false;
  bool typed_ = false;
  std::string typeMime_;
  std::string typeDescription_;
  std::string_view typeBasis_;
  scan::FileReport::Basis mismatchBasis_ = scan::FileReport::Basis::None;
};

// Analyses a real file; runs without the interpreter's lock.
AnalyzedFile AnalyzeFile(scan::Analyzer& analyzer, const std::string& path);
AnalyzedFile AnalyzeWith(FileAccess& files, const std::string& path);

// tarvolin.Report: the analysis and the path object it was asked for.
struct Report {
  pybind11::object Path;
  AnalyzedFile Analysis;
};

void DefineReport(pybind11::module_& module);

}  // namespace tarvolin::python
