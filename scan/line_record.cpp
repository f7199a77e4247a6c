#include "scan/line_record.h"

#include "scan/escape.h"
#include "scan/mime_type.h"

namespace tarvolin::scan {

void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style) {
  if (!style.Brief) {
    AppendTerminalSafe(out, report.Path);
    out += ": ";
  }
  // A file that could not be analysed has no type; its line says why, as the
  // line form does.
  if (style.MimeType && report.Analysed()) {
    out += MimeTypeOf(report);
    return;
  }
  for (std::size_t i = 0; i < report.Header.size(); ++i) {
    if (i > 0) out += "; ";
    AppendTerminalWindows1252(out, report.Header[i]);
  }
  if (report.Failed()) {
    if (!report.Header.empty()) out += "; ";
    out += "error: ";
    AppendTerminalSafe(out, report.Error);
  }
  if (style.MimeType) return;
  out += " | ";
  AppendTerminalWindows1252(out, report.Extension);
  if (report.Typed()) {
    out += " | ";
    AppendTerminalSafe(out, report.Type.Mime);
  }
  if (report.MagicAsked) {
    out += " | ";
    if (report.Magic) {
      AppendTerminalSafe(out, report.Magic->Description);
    } else {
      out += '-';
    }
  }
}

}  // namespace tarvolin::scan
