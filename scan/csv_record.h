#pragma once

#include <string>
#include <string_view>

#include "scan/file_report.h"

namespace tarvolin::scan {

// The CSV form (RFC 4180, UTF-8): a header row, then one row per file.
// Rows end in CR LF, as the RFC has them.
inline constexpr std::string_view CsvHeaderRow =
    "path,id,mime,mismatch,error,header,extension,type_mime,type_description,type_basis\r\n";
// With --magic, three columns follow: which verdict made the mismatch, and
// libmagic's description and MIME type (empty when it gave no answer).
inline constexpr std::string_view CsvMagicHeaderRow =
    "path,id,mime,mismatch,error,header,extension,type_mime,type_description,type_basis,basis,"
    "magic_description,magic_mime\r\n";

// One row, with its line end. The header lines are joined by "; "; a null id,
// MIME type or error is an empty field.
void AppendCsv(std::string& out, const FileReport& report);

// One field, quoted when it holds a comma, a quote or a line end. The RFC has
// no room for other control characters, so they become U+FFFD, as bytes that
// are not UTF-8 do.
void AppendCsvField(std::string& out, std::string_view utf8);

}  // namespace tarvolin::scan
