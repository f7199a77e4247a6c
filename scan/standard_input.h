#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvolin::scan {

// The path argument that stands for the data on standard input.
inline constexpr std::string_view StandardInputPath = "-";

// The start of standard input, held in memory: as much as an analysis can
// read (AnalysisReach), never more, so a pipe of any length is cut there and
// the rest is left unread. Error is the system's description of a failed
// read; Data then holds what came before it.
struct StandardInput {
  std::string Data;
  std::optional<std::string> Error;
};

StandardInput ReadStandardInput();

}  // namespace tarvolin::scan
