#include "scan/line_record.h"

#include "scan/escape.h"
#include "scan/mime_type.h"
#include "scan/type_endings.h"

namespace tarvolin::scan {

void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style) {
  if (!style.Brief) {
    AppendTerminalSafe(out, report.Path);
    if (style.NulAfterPath) out += '\0';
    out += style.Separator;  // the caller's own, as given
    out += ' ';
  }
  // A file that could not be analysed has no type; its line says why, as the
  // line form does.
  const bool typeOnly = style.MimeType || style.MimeEncoding || style.Extensions;
  if (typeOnly && report.Analysed()) {
    if (style.Extensions) {
      const std::string endings = TypeEndings(report);
      out += endings.empty() ? "???" : endings;
      return;
    }
    if (style.MimeType) out += MimeTypeOf(report);
    if (style.MimeType && style.MimeEncoding) out += "; charset=";
    if (style.MimeEncoding) out += report.Charset;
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
  if (typeOnly) return;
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
