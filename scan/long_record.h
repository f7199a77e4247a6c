#pragma once

#include <string>

#include "scan/file_report.h"
#include "scan/record_style.h"

namespace tarvolin::scan {

// Both verdicts as blocks and the dump under its ruler, ending in a blank line.
void AppendLong(std::string& out, const FileReport& report, const RecordStyle& style = {});

}  // namespace tarvolin::scan
