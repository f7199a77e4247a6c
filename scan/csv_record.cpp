#include "scan/csv_record.h"

#include <algorithm>

#include "analysis/charset.h"
#include "common/per_thread.h"
#include "scan/escape.h"
#include "scan/record_fields.h"

namespace tarvolin::scan {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// Whether the UTF-8 sequence at Text[At] is a C1 control (C2 80 to C2 9F).
bool IsC1Control(std::string_view text, std::size_t at) {
  // A C2 as the last byte is no match, and C2 A0 upward is printable text that stays.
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
  // Most fields are printable ASCII with nothing to quote: they stand as they are.
  if (!StartsLikeAFormula(utf8) && std::ranges::all_of(utf8, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && byte != ',' && byte != '"';
      })) {
    out += utf8;
    return;
  }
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

namespace {

bool IsAscii(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Windows-1252 text as UTF-8, appended to Out; ASCII is the same in both.
void AppendDecoded(std::string& out, std::string_view windows1252) {
  if (IsAscii(windows1252)) {
    out += windows1252;
  } else {
    out += DecodeWindows1252(windows1252);
  }
}

void AppendCsvValue(std::string& out, const FieldValue& value) {
  switch (value.Is) {
    case FieldValue::Kind::Absent:
    case FieldValue::Kind::Null:
    case FieldValue::Kind::Object:
      break;
    case FieldValue::Kind::Text:
      AppendCsvField(out, value.Text);
      break;
    case FieldValue::Kind::Word:
      out += value.Text;
      break;
    case FieldValue::Kind::Windows1252:
      if (IsAscii(value.Text)) {
        AppendCsvField(out, value.Text);
      } else {
        AppendCsvField(out, DecodeWindows1252(value.Text));
      }
      break;
    case FieldValue::Kind::Lines: {
      // The joined lines keep their storage from row to row.
      static PerThread<std::string>& perThread = *new PerThread<std::string>;
      std::string& joined = perThread.Get();
      joined.clear();
      for (std::size_t i = 0; i < value.Rows->size(); ++i) {
        if (i > 0) joined += "; ";
        AppendDecoded(joined, (*value.Rows)[i]);
      }
      AppendCsvField(out, joined);
      break;
    }
    case FieldValue::Kind::Bool:
      out += value.Number != 0 ? "true" : "false";
      break;
    case FieldValue::Kind::Count:
      out += std::to_string(value.Number);
      break;
    case FieldValue::Kind::Fraction:
      record::AppendFraction(out, value.Number);
      break;
  }
}

}  // namespace

void AppendCsvHeader(std::string& out, const RecordStyle& style) {
  bool first = true;
  for (const RecordField& field : record::Fields) {
    if (field.Csv.empty() || !InRun(field, style)) continue;
    if (!first) out += ',';
    first = false;
    out += field.Csv;
  }
  out += "\r\n";
}

void AppendCsv(std::string& out, const FileReport& report, const RecordStyle& style) {
  bool first = true;
  for (const RecordField& field : record::Fields) {
    if (field.Csv.empty() || !InRun(field, style)) continue;
    if (!first) out += ',';
    first = false;
    AppendCsvValue(out, field.Read(report));
  }
  out += "\r\n";
}

}  // namespace tarvolin::scan
