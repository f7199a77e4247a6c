#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scan/survey.h"

namespace tarvolin::scan {

// What made a survey, as its report tells it: the program and the versions
// of what it read with, the options, when and where it ran.
struct Provenance {
  std::string Program;                                        // "tarvolin-cli 1.4.0"
  std::vector<std::pair<std::string, std::string>> Versions;  // ("shared MIME database", "2.2")
  std::string Options;                                        // the command line as given
  std::string Started;                                        // UTC, ISO 8601
  std::string Ended;
  std::string Host;
};

// The survey as one self-contained HTML page: no script, no style sheet,
// font or image from elsewhere, so it reads the same from a disk, a mail or
// an archive years later. Its charts are inline SVG, one row a bar, so a
// chart of 400 types stays as legible as one of one; its lists show the
// first Survey::ListLimit entries by path and say how many are left out.
std::string ReportPage(const Survey& survey, const Provenance& provenance);

// The version the shared MIME database gives in its own version file, where
// the XDG data directories hold one; empty otherwise.
std::string MimeDatabaseVersion();

}  // namespace tarvolin::scan
