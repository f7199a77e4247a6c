#pragma once

#include <string>

#include "scan/file_report.h"

namespace tarvolin::scan {

// The endings a file of the report's type is known by, as --extension
// prints them: the header verdict's own when its type is the file's, then
// the shared MIME database's for the type, each once, joined by "/"
// ("jpg/jpeg/jpe"). Empty when none is known.
std::string TypeEndings(const FileReport& report);

}  // namespace tarvolin::scan
