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

// Whether the UTF-8 sequence at Text[At] is a bidirectional embedding,
// override or isolate (U+202A to U+202E, U+2066 to U+2069), which would show
// the rest of the cell in another order than its bytes.
bool IsBidiControl(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) != 0xE2 || at + 2 >= text.size()) return false;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
         (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// A spreadsheet takes a cell starting so for a formula (or trims the blank):
// such a cell is given a leading apostrophe, which shows it as text.
bool StartsLikeAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
  const std::string valid = ValidUtf8(utf8);
  const bool quoted = valid.find_first_of(",\"\r\n") != std::string::npos;
  if (quoted) out += '"';
  if (StartsLikeAFormula(valid)) out += '\'';
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    // Line ends stay, inside the quotes; other controls cannot.
    const bool lineEnd = byte == '\r' || byte == '\n';
    if (IsBidiControl(valid, i)) {
      // Written as the line form writes it, a byte at a time.
      constexpr std::string_view Hex = "0123456789ABCDEF";
      for (std::size_t k = i; k < i + 3; ++k) {
        const auto part = static_cast<unsigned char>(valid[k]);
        out += "\\x";
        out += Hex[part >> 4];
        out += Hex[part & 0xF];
      }
      i += 2;
    } else if (byte == '"') {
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
