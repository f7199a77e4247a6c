#pragma once

#include <string_view>

#include "magic/type_verdict.h"
#include "scan/file_report.h"

namespace tarvolin::scan {

// The record's last word: whether the file is something its name does not
// fit. The header verdict judges first, for every analysed file.
void JudgeNameByHeader(FileReport& report);

// For a file the header verdict let pass: the content's type (the
// database's magic or text test, or libmagic's type with --magic), judged
// against the name by the database, except where the name claims no format
// at all or the header's own signature already says the name fits. Says
// which verdict made the mismatch, if any.
void JudgeNameByContent(FileReport& report, const magic::TypeJudge& judge,
                        const magic::TypeVerdict& content, std::string_view fileName);

}  // namespace tarvolin::scan
