#include "scan/line_record.h"

#include "scan/escape.h"
#include "scan/mime_type.h"
#include "scan/type_endings.h"

namespace tarvolin::scan {

namespace {

// The type, and with -k the judge's other candidates after it.
void AppendType(std::string& out, const FileReport& report, const RecordStyle& style) {
  AppendTerminalSafe(out, MimeTypeOf(report));
  if (!style.AllTypes) return;
  for (std::size_t k = 1; k < report.Type.Candidates.size(); ++k) {
    out += "\\012- ";
    AppendTerminalSafe(out, report.Type.Candidates[k].Mime);
  }
}

}  // namespace

void AppendLine(std::string& out, const FileReport& report, const RecordStyle& style) {
  if (!style.Brief) {
    AppendTerminalSafe(out, report.Path);
    if (style.NulAfterPath) out += '\0';
    out += style.Separator;  // the caller's own, as given
    out += ' ';
  }
  // A path that names nothing has no type, nor a file whose analysis failed,
  // unless it is a directory, a pipe or a device: their line says why.
  const bool typeOnly = style.MimeType || style.MimeEncoding || style.Extensions;
  if (typeOnly && (report.Analysed() || report.Typed())) {
    if (style.Extensions) {
      const std::string endings = TypeEndings(report);
      out += endings.empty() ? "???" : endings;
      return;
    }
    if (style.MimeType) AppendType(out, report, style);
    if (style.MimeType && style.MimeEncoding) out += "; charset=";
    // What was not read has no characters.
    if (style.MimeEncoding) out += report.Charset.empty() ? "binary" : report.Charset;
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
    AppendType(out, report, style);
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
