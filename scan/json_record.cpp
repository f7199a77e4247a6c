#include "scan/json_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scan/escape.h"
#include "scan/record_fields.h"

namespace tarvolin::scan {

namespace {

using Kind = FieldValue::Kind;

void AppendValue(std::string& out, const FieldValue& value) {
  switch (value.Is) {
    case Kind::Absent:
    case Kind::Null:
    case Kind::Object:
      out += "null";
      break;
    case Kind::Text:
      AppendJsonString(out, value.Text);
      break;
    case Kind::Word:
      out += '"';
      out += value.Text;
      out += '"';
      break;
    case Kind::Windows1252:
      AppendJsonWindows1252(out, value.Text);
      break;
    case Kind::Lines:
      out += '[';
      for (std::size_t i = 0; i < value.Rows->size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonWindows1252(out, (*value.Rows)[i]);
      }
      out += ']';
      break;
    case Kind::Bool:
      out += value.Number != 0 ? "true" : "false";
      break;
    case Kind::Count:
      out += std::to_string(value.Number);
      break;
    case Kind::Fraction:
      record::AppendFraction(out, value.Number);
      break;
  }
}

// A field of the table as JSON writes it: its key, ready to append after
// the field before it, and how many steps it spans with the fields it
// holds, when it is an object.
struct JsonStep {
  const RecordField* Field;
  std::string Key;  // ", \"mime\": "; without its first two bytes after a '{'
  std::size_t Span;
};

// The table's JSON fields in order. An object's fields follow its own row,
// their key paths continuing its own.
std::vector<JsonStep> MakeSteps() {
  std::vector<JsonStep> steps;
  for (const RecordField& field : record::Fields) {
    if (field.Json.empty()) continue;
    const std::string_view key = field.Json.substr(field.Json.rfind('.') + 1);
    steps.push_back({&field, ", \"" + std::string(key) + "\": ", 0});
  }
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::string_view path = steps[k].Field->Json;
    std::size_t end = k + 1;
    while (end < steps.size() && steps[end].Field->Json.starts_with(path) &&
           steps[end].Field->Json.size() > path.size() &&
           steps[end].Field->Json[path.size()] == '.')
      ++end;
    steps[k].Span = end - k;
  }
  return steps;
}

const std::vector<JsonStep>& Steps() {
  static const std::vector<JsonStep> steps = MakeSteps();
  return steps;
}

// The members of one object: the steps from Begin to End, each one's own
// fields written inside it.
void AppendMembers(std::string& out, const FileReport& report, const RecordStyle& style,
                   const JsonStep* step, const JsonStep* end) {
  std::size_t skip = 2;  // the first member has no ", " before it
  while (step != end) {
    const JsonStep& now = *step;
    const JsonStep* const next = step + now.Span;
    const FieldValue value = now.Field->Run == Needs::Nothing || InRun(*now.Field, style)
                                 ? now.Field->Read(report)
                                 : FieldValue{};
    if (value.Is != Kind::Absent) {
      out.append(now.Key.data() + skip, now.Key.size() - skip);
      skip = 0;
      if (value.Is == Kind::Null) {
        out += "null";
      } else if (now.Field->OwnJson) {
        now.Field->OwnJson(out, report, style);
      } else if (value.Is == Kind::Object) {
        out += '{';
        AppendMembers(out, report, style, step + 1, next);
        out += '}';
      } else {
        AppendValue(out, value);
      }
    }
    step = next;
  }
}

}  // namespace

void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style) {
  const std::vector<JsonStep>& steps = Steps();
  out += '{';
  AppendMembers(out, report, style, steps.data(), steps.data() + steps.size());
  out += '}';
}

}  // namespace tarvolin::scan
