#pragma once

#include <cstddef>

#include "analysis/analysis_state.h"
#include "analysis/analysis_view.h"
#include "analysis/file_access.h"

namespace tarvolin {

// The furthest an analysis ever reads: a window of 100 bytes at a 16-bit
// offset (an executable's new-header offset). Bytes beyond it cannot change
// a verdict, so a front-end that has to hold a file in memory, such as data
// arriving through a pipe, needs no more than this.
inline constexpr std::size_t AnalysisReach = 0xFFFF + 100;

// What a front-end reads of the run's file beyond the two verdicts (a
// container's directory, say), through the same open file, once both
// verdicts are given and before the file is closed. What it throws ends the
// run as a failure of the file's own reads does.
class FurtherReading {
 public:
  virtual ~FurtherReading() = default;
  virtual void ReadOpenFile(FileAccess& files, const AnalysisState& state) = 0;
};

// Everything one analysis works on: the state, where results go, and how
// files are reached.
struct AnalysisRun {
  AnalysisState& State;
  AnalysisView& View;
  FileAccess& Files;
};

// How a run ended.
enum class AnalysisEnd {
  // The file was sampled and both verdicts were given.
  Analyzed,
  // The path names no file: the header lines hold "File doesn't exist" alone.
  Missing,
  // The path names a directory; shown as a missing file is.
  Directory,
  // A failure ended the run in the one message box; what was written before
  // it stays.
  Failed,
};

// One whole analysis of State.FilePath: resets the outputs, opens the file
// once, samples the first 128 bytes, writes the dump, then runs the header
// chain and the extension table, and closes the file on every way out. Every
// failure ends here, in one message box; nothing is thrown.
AnalysisEnd AnalyzeFile(AnalysisRun& run);
// The same, and Further reads what it wants of the open file after the two
// verdicts.
AnalysisEnd AnalyzeFile(AnalysisRun& run, FurtherReading& further);

}  // namespace tarvolin
