#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "scan/file_report.h"

namespace tarvolin::scan {

// How many files got each verdict, for --summary. A verdict is its id, or,
// for the guesses and "Unknown", which have none, its first header line.
// Files that named no file or whose analysis failed count as failed only.
struct Tally {
  std::size_t Files = 0;
  std::size_t Mismatches = 0;
  std::size_t Failed = 0;
  std::map<std::string, std::size_t> Verdicts;  // Windows-1252 text, as the lines

  void Count(const FileReport& report);
  void Merge(const Tally& other);
};

// "Summary: N files, N mismatches, N failed", then a line per verdict,
// "  count  verdict", the most frequent first (ties in byte order), each
// line ending in a line feed.
void AppendSummaryText(std::string& out, const Tally& tally);

// {"summary": {"files": N, "mismatches": N, "failed": N,
//  "verdicts": [{"verdict": "...", "count": N}, ...]}}, in the same order,
// without the line end.
void AppendSummaryJson(std::string& out, const Tally& tally);

}  // namespace tarvolin::scan
