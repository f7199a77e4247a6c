#include "scan/json_record.h"

#include "scan/escape.h"

namespace tarvolin::scan {

namespace {

template <typename Rows>
void AppendJsonArray(std::string& out, const Rows& lines) {
  out += '[';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonWindows1252(out, lines[i]);
  }
  out += ']';
}

void AppendJsonOrNull(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, text);
  }
}

std::string_view MismatchBasisJson(FileReport::Basis basis) {
  switch (basis) {
    case FileReport::Basis::Header:
      return "\"header\"";
    case FileReport::Basis::Magic:
      return "\"magic\"";
    case FileReport::Basis::None:
      break;
  }
  return "null";
}

}  // namespace

void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style) {
  out += "{\"path\": ";
  // Each byte that is not UTF-8 becomes U+FFFD, as the contract says.
  AppendJsonString(out, report.Path);
  // A path that is not UTF-8 lost bytes above; its exact bytes follow.
  if (!IsValidUtf8(report.Path)) {
    out += ", \"path_base64\": \"";
    AppendBase64(out, report.Path);
    out += '"';
  }
  out += ", \"header\": ";
  AppendJsonArray(out, report.Header);
  out += ", \"extension\": ";
  AppendJsonWindows1252(out, report.Extension);
  out += ", \"dump\": ";
  if (style.Dump && !report.Dump.Sample().empty()) {
    AppendJsonDump(out, report.Dump.Sample());
  } else if (style.Dump) {
    AppendJsonArray(out, report.Dump);
  } else {
    out += "null";
  }
  out += ", \"error\": ";
  if (report.Error) {
    AppendJsonString(out, *report.Error);
  } else {
    out += "null";
  }
  out += ", \"id\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Id : "");
  out += ", \"weak\": ";
  out += report.HeaderFormat && report.HeaderFormat->Strength == Evidence::Weak ? "true" : "false";
  out += ", \"mime\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Mime : "");
  out += ", \"type\": ";
  if (report.Typed) {
    out += "{\"mime\": ";
    AppendJsonString(out, report.TypeMime);
    out += ", \"description\": ";
    AppendJsonOrNull(out, report.TypeDescription);
    out += ", \"basis\": \"";
    out += magic::BasisName(report.TypeBasis);
    out += "\"}";
  } else {
    out += "null";
  }
  out += ", \"mismatch\": ";
  out += report.Mismatch ? "true" : "false";
  out += ", \"basis\": ";
  out += MismatchBasisJson(report.MismatchBasis);
  if (report.MagicAsked) {
    out += ", \"magic\": ";
    if (report.Magic) {
      out += "{\"description\": ";
      AppendJsonString(out, report.Magic->Description);
      out += ", \"mime\": ";
      AppendJsonOrNull(out, report.Magic->Mime);
      out += '}';
    } else {
      out += "null";
    }
  }
  out += '}';
}

}  // namespace tarvolin::scan
