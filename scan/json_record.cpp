#include "scan/json_record.h"

#include <string>

#include "scan/escape.h"
#include "scan/record_fields.h"

namespace tarvolin::scan {

namespace {

using Kind = FieldValue::Kind;

// The object a key path sits in: "type" for "type.mime", empty at the top.
std::string_view ParentOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : path.substr(0, dot);
}

std::string_view KeyOf(std::string_view path) { return path.substr(path.rfind('.') + 1); }

// Path lies inside the object Object ("type.inner.id" inside "type").
bool Inside(std::string_view path, std::string_view object) {
  return !object.empty() && path.size() > object.size() && path.starts_with(object) &&
         path[object.size()] == '.';
}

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
  }
}

}  // namespace

void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style) {
  out += '{';
  std::string_view open;     // the innermost object still open; empty: the record's
  std::string_view leftOut;  // an object that is null or absent, with all it holds
  bool first = true;
  for (const RecordField& field : RecordFields()) {
    if (field.Json.empty() || Inside(field.Json, leftOut)) continue;
    const std::string_view parent = ParentOf(field.Json);
    while (open != parent) {
      out += '}';
      open = ParentOf(open);
    }
    const FieldValue value = field.Read(report);
    if (value.Is == Kind::Absent) {
      leftOut = field.Json;
      continue;
    }
    if (!first) out += ", ";
    first = false;
    out += '"';
    out += KeyOf(field.Json);
    out += "\": ";
    if (value.Is == Kind::Null) {
      out += "null";
      leftOut = field.Json;
    } else if (field.OwnJson) {
      field.OwnJson(out, report, style);
    } else if (value.Is == Kind::Object) {
      out += '{';
      open = field.Json;
      first = true;
    } else {
      AppendValue(out, value);
    }
  }
  for (; !open.empty(); open = ParentOf(open)) out += '}';
  out += '}';
}

}  // namespace tarvolin::scan
