#include "scan/mime_type.h"

#include "identify/header/identify_header.h"

namespace tarvolin::scan {

std::string_view MimeTypeOf(const FileReport& report) {
  if (report.Typed()) return report.Type.Mime;
  // What a container's directory says is narrower than its header: a ZIP
  // that is a Word document.
  if (report.Container.Found()) return report.Container.Mime;
  if (report.HeaderFormat != nullptr && !report.HeaderFormat->Mime.empty())
    return report.HeaderFormat->Mime;
  // With --magic, libmagic's type stands in for the verdicts that have none.
  if (report.Magic && !report.Magic->Mime.empty()) return report.Magic->Mime;
  if (!report.Header.empty() && IsTextGuess(report.Header.front())) return "text/plain";
  return "application/octet-stream";
}

}  // namespace tarvolin::scan
