#pragma once

#include <string_view>

#include "analysis/analysis_run.h"
#include "scan/file_report.h"

namespace tarvolin::scan {

// One analysis of Path through Files into Report, as the window would run it
// had the file been chosen in a file list. State and Report keep their
// storage from run to run; Further, if given, reads more of the open file
// after the verdicts.
void AnalyzeInto(AnalysisState& state, FileAccess& files, std::string_view path, FileReport& report,
                 FurtherReading* further = nullptr);

}  // namespace tarvolin::scan
