#pragma once

#include <string>
#include <string_view>

#include "scan/file_report.h"
#include "scan/record_style.h"

namespace tarvolin::scan {

// The CSV form (RFC 4180, UTF-8): a header row, then one row per file, with
// the columns of the record's table that a run in Style has. Rows end in
// CR LF, as the RFC has them.
void AppendCsvHeader(std::string& out, const RecordStyle& style = {});

// One row, with its line end. The header lines are joined by "; "; a null id,
// MIME type or error is an empty field.
void AppendCsv(std::string& out, const FileReport& report, const RecordStyle& style = {});

// One field, quoted when it holds a comma, a quote or a line end. The RFC has
// no room for other control characters, so they become U+FFFD, as bytes that
// are not UTF-8 do.
void AppendCsvField(std::string& out, std::string_view utf8);

}  // namespace tarvolin::scan
