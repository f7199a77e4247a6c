#include "scan/long_record.h"

#include "analysis/dump.h"
#include "scan/escape.h"

namespace tarvolin::scan {

void AppendLong(std::string& out, const FileReport& report, const RecordStyle& style) {
  AppendTerminalSafe(out, report.Path);
  out += "\n  Header(s):\n";
  for (const std::string& line : report.Header) {
    out += "    ";
    AppendTerminalWindows1252(out, line);
    out += '\n';
  }
  out += "  Extension:\n    ";
  AppendTerminalWindows1252(out, report.Extension);
  out += '\n';
  if (!report.Container.Found() && report.Typed) {
    out += "  Type:\n    ";
    if (!report.TypeDescription.empty()) {
      AppendTerminalSafe(out, report.TypeDescription);
      out += "\n    ";
    }
    AppendTerminalSafe(out, report.TypeMime);
    out += '\n';
  }
  if (report.Container.Found()) {
    out += "  Type:\n    ";
    if (!report.Container.Description.empty()) {
      AppendTerminalSafe(out, report.Container.Description);
      out += "\n    ";
    }
    AppendTerminalSafe(out, report.Container.Mime);
    out += '\n';
    if (!report.Container.Problem.empty()) {
      out += "    damaged: ";
      AppendTerminalSafe(out, report.Container.Problem);
      out += '\n';
    }
  }
  if (report.Uncompressed) {
    out += "  Content (";
    AppendTerminalSafe(out, report.Inner.Compression);
    out += "):\n";
    for (const std::string& line : report.Inner.Header) {
      out += "    ";
      AppendTerminalWindows1252(out, line);
      out += '\n';
    }
    if (!report.Inner.Problem.empty()) {
      out += "    cut short or damaged: ";
      AppendTerminalSafe(out, report.Inner.Problem);
      out += '\n';
    }
  }
  if (!report.MembersProblem.empty()) {
    out += "  Members:\n    not all listed: ";
    AppendTerminalSafe(out, report.MembersProblem);
    out += '\n';
  }
  if (report.MagicAsked) {
    out += "  Magic:\n    ";
    if (report.Magic) {
      AppendTerminalSafe(out, report.Magic->Description);
      if (!report.Magic->Mime.empty()) {
        out += "\n    ";
        AppendTerminalSafe(out, report.Magic->Mime);
      }
    } else {
      out += '-';
    }
    out += '\n';
  }
  if (style.Hash != HashAlgorithm::None) {
    out += "  Digest (";
    out += NameOf(style.Hash);
    out += "):\n    ";
    if (report.Digest.empty()) {
      out += '-';
    } else {
      out += report.Digest;
    }
    out += '\n';
  }
  if (report.Error) {
    out += "  Error:\n    ";
    AppendTerminalSafe(out, *report.Error);
    out += '\n';
  }
  if (style.Dump && !report.Dump.empty()) {
    out += "  First 128 bytes:\n      ";
    out += DumpRuler;
    out += '\n';
    for (const std::string& row : report.Dump) {
      out += "  ";
      // Every character keeps one cell, so the columns stay under the ruler.
      AppendTerminalCells(out, row);
      out += '\n';
    }
  }
  out += '\n';
}

}  // namespace tarvolin::scan
