#include "scan/long_record.h"

#include "scan/escape.h"
#include "scan/record_fields.h"

namespace tarvolin::scan {

void AppendLong(std::string& out, const FileReport& report, const RecordStyle& style) {
  for (const RecordField& field : record::Fields) {
    if (!InRun(field, style)) continue;
    if (field.OwnLong) {
      field.OwnLong(out, report, style);
      continue;
    }
    if (field.Long.empty()) continue;
    const FieldValue value = field.Read(report);
    using Kind = FieldValue::Kind;
    if (value.Is == Kind::Absent || value.Is == Kind::Null || value.Is == Kind::Object) continue;
    out += "  ";
    out += field.Long;
    out += ":\n";
    switch (value.Is) {
      case Kind::Lines:
        for (const std::string& line : *value.Rows) {
          out += "    ";
          AppendTerminalWindows1252(out, line);
          out += '\n';
        }
        break;
      case Kind::Windows1252:
        out += "    ";
        AppendTerminalWindows1252(out, value.Text);
        out += '\n';
        break;
      case Kind::Text:
      case Kind::Word:
        out += "    ";
        AppendTerminalSafe(out, value.Text);
        out += '\n';
        break;
      case Kind::Bool:
        out += value.Number != 0 ? "    true\n" : "    false\n";
        break;
      case Kind::Count:
        out += "    " + std::to_string(value.Number) + '\n';
        break;
      case Kind::Fraction:
        out += "    ";
        record::AppendFraction(out, value.Number);
        out += '\n';
        break;
      case Kind::Absent:
      case Kind::Null:
      case Kind::Object:
        break;
    }
  }
  out += '\n';
}

}  // namespace tarvolin::scan
