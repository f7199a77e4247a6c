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

// Everything one analysis works on: the state, where results go, and how
// files are reached.
struct AnalysisRun {
  AnalysisState& State;
  AnalysisView& View;
  const FileAccess& Files;
};

// One whole analysis of State.FilePath: resets the outputs, samples the first
// 128 bytes, writes the dump, then runs the header chain and the extension
// table. Every failure ends here, in one message box; nothing is thrown.
void AnalyzeFile(AnalysisRun& run);

// Loads the 100 bytes at State.WindowOffset into State.SampleText. HexText and
// the outputs are left alone. Throws AnalysisFailure.
void ReadWindow(AnalysisRun& run);

}  // namespace tarvolin
