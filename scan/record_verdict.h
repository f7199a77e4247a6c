#pragma once

#include <string_view>

#include "magic/mime_database.h"
#include "scan/file_report.h"

namespace tarvolin::scan {

// The record's last word: whether the file is something its name does not
// fit. The header verdict judges first, for every analysed file.
void JudgeNameByHeader(FileReport& report);

// For a file the header verdict let pass, by the type its container's
// directory gives: that type (or, where the database does not list it, the
// nearest kind of it that it does) against what the name's ending claims,
// by the database. A JAR named .zip fits (a JAR is a kind of ZIP); a Word
// document named .xlsx does not.
void JudgeNameByContainer(FileReport& report, const magic::MimeDatabase& names,
                          std::string_view fileName);

// With --magic, for a file the verdicts before it let pass: libmagic's type,
// judged against the name by the database, except where the name claims no
// format at all or the header's own signature already says the name fits.
// Says which verdict made the mismatch, if any.
void JudgeNameByMagic(FileReport& report, const magic::MimeDatabase& names,
                      std::string_view fileName);

}  // namespace tarvolin::scan
