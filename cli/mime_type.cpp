#include "cli/mime_type.h"

#include "identify/header/identify_header.h"

namespace tarvolin::cli {

std::string_view MimeTypeOf(const FileReport& report) {
  if (report.HeaderFormat != nullptr && !report.HeaderFormat->Mime.empty())
    return report.HeaderFormat->Mime;
  if (!report.Header.empty() && IsTextGuess(report.Header.front())) return "text/plain";
  return "application/octet-stream";
}

}  // namespace tarvolin::cli
