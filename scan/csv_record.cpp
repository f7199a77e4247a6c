#include "scan/csv_record.h"

#include "analysis/charset.h"
#include "scan/escape.h"

namespace tarvolin::scan {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// Whether the UTF-8 sequence at Text[At] is a C1 control (C2 80 to C2 9F).
bool IsC1Control(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
  const std::string valid = ValidUtf8(utf8);
  const bool quoted = valid.find_first_of(",\"\r\n") != std::string::npos;
  if (quoted) out += '"';
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    // Line ends stay, inside the quotes; other controls cannot.
    const bool lineEnd = byte == '\r' || byte == '\n';
    if (byte == '"') {
      out += "\"\"";
    } else if ((byte < 0x20 && !lineEnd) || byte == 0x7F) {
      out += ReplacementCharacter;
    } else if (IsC1Control(valid, i)) {
      out += ReplacementCharacter;
      ++i;
    } else {
      out += valid[i];
    }
  }
  if (quoted) out += '"';
}

void AppendCsv(std::string& out, const FileReport& report) {
  AppendCsvField(out, report.Path);
  out += ',';
  if (report.HeaderFormat != nullptr) AppendCsvField(out, report.HeaderFormat->Id);
  out += ',';
  if (report.HeaderFormat != nullptr) AppendCsvField(out, report.HeaderFormat->Mime);
  out += ',';
  out += report.Mismatch ? "true" : "false";
  out += ',';
  if (report.Error) AppendCsvField(out, *report.Error);
  out += ',';
  std::string header;
  for (std::size_t i = 0; i < report.Header.size(); ++i) {
    if (i > 0) header += "; ";
    header += DecodeWindows1252(report.Header[i]);
  }
  AppendCsvField(out, header);
  out += ',';
  AppendCsvField(out, DecodeWindows1252(report.Extension));
  out += ',';
  if (report.Typed) AppendCsvField(out, report.TypeMime);
  out += ',';
  if (report.Typed) AppendCsvField(out, report.TypeDescription);
  out += ',';
  if (report.Typed) out += magic::BasisName(report.TypeBasis);
  if (report.MagicAsked) {
    out += ',';
    if (report.MismatchBasis == FileReport::Basis::Header) out += "header";
    if (report.MismatchBasis == FileReport::Basis::Container) out += "container";
    if (report.MismatchBasis == FileReport::Basis::Magic) out += "magic";
    if (report.MismatchBasis == FileReport::Basis::Content) out += "content";
    out += ',';
    if (report.Magic) AppendCsvField(out, report.Magic->Description);
    out += ',';
    if (report.Magic) AppendCsvField(out, report.Magic->Mime);
  }
  out += "\r\n";
}

}  // namespace tarvolin::scan
