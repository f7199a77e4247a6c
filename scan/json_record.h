#pragma once

#include <string>

#include "scan/file_report.h"
#include "scan/record_style.h"

namespace tarvolin::scan {

// One JSON object on one line, without the line end. Without the dump,
// "dump" is null.
void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style = {});

}  // namespace tarvolin::scan
