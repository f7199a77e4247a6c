#pragma once

#include <string>

#include "identify/header/context.h"

namespace tarvolin {

// The one record an analysis reads and writes: the path, and the bytes taken
// from its file with what the header chain made of them (HeaderState). Texts
// are byte strings: one char per byte, never re-encoded, so a path that is not
// valid UTF-8 still names its file and a sampled byte keeps its value.
struct AnalysisState : HeaderState {
  // Full path of the file to analyse, exactly as the front-end built it.
  std::string FilePath;
  // Bare name chosen in a file list; empty when the path came whole from a
  // command line.
  std::string FileName;
};

}  // namespace tarvolin
