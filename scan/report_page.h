#pragma once

#include <string>

#include "scan/provenance.h"
#include "scan/survey.h"

namespace tarvolin::scan {

// The survey as one self-contained HTML page: no script, no style sheet,
// font or image from elsewhere, so it reads the same from a disk, a mail or
// an archive years later. Its charts are inline SVG, one row a bar, so a
// chart of 400 types stays as legible as one of one; its lists show the
// first Survey::ListLimit entries by path and say how many are left out.
std::string ReportPage(const Survey& survey, const Provenance& provenance);

}  // namespace tarvolin::scan
