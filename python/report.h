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
  // The charset of the file's start, by file(1)'s names; empty where it was
  // not asked (scan's reports) or the file was not analysed.
  std::string_view Charset() const { return charset_; }
  void SetCharset(std::string_view charset) { charset_ = charset; }
  // With members=True, for an archive: how many members were listed, and
  // why the listing stopped early, if it did.
  bool MembersListed() const { return membersListed_; }
  std::size_t Members() const { return members_; }
  const std::string& MembersProblem() const { return membersProblem_; }
  // With uncompress=True, for a compressed file: what its start holds.
  bool Uncompressed() const { return uncompressed_; }
  const scan::CompressedContent& Inner() const { return inner_; }
  // With magic=True: libmagic was asked, and what it said.
  bool MagicAsked() const { return magicAsked_; }
  const std::optional<magic::MagicVerdict>& Magic() const { return magic_; }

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
  std::string_view charset_;  // one of TextEncoding's static names
  bool membersListed_ = false;
  std::size_t members_ = 0;
  std::string membersProblem_;
  bool uncompressed_ = false;
  scan::CompressedContent inner_;
  bool magicAsked_ = false;
  std::optional<magic::MagicVerdict> magic_;
};

// Analyses a real file; runs without the interpreter's lock.
AnalyzedFile AnalyzeFile(scan::Analyzer& analyzer, const std::string& path);
AnalyzedFile AnalyzeWith(FileAccess& files, const std::string& path);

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
