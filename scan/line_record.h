#pragma once

#include <string>

#include "scan/file_report.h"
#include "scan/record_style.h"

namespace tarvolin::scan {

// One greppable line: "path: header lines; ... | extension", or "path: type"
// with MimeType; no line end.
void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style = {});

}  // namespace tarvolin::scan
