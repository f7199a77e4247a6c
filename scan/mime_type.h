#pragma once

#include <string_view>

#include "scan/file_report.h"

namespace tarvolin::scan {

// The MIME type --mime-type prints: the header verdict's own, and for a
// verdict without one (the guesses, "Unknown", the few formats that have no
// registered type) libmagic's type with --magic, or else the type the usual
// tools give such files: text/plain for the guesses of plain text,
// application/octet-stream for everything else.
std::string_view MimeTypeOf(const FileReport& report);

}  // namespace tarvolin::scan
