#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scan/file_report.h"
#include "scan/lines.h"
#include "scan/record_style.h"

namespace tarvolin::scan {

// One field's value in one record, as every form reads it.
struct FieldValue {
  enum class Kind : std::uint8_t {
    Absent,       // not in this record: JSON leaves the key out
    Null,         // JSON null, an empty CSV field, nothing in the long form
    Text,         // UTF-8 text
    Windows1252,  // text in the analysis's character set
    Lines,        // Windows-1252 lines: a JSON array, one CSV field joined by "; "
    Bool,
    Count,
    Object,  // JSON: an object, holding the fields whose keys continue this one's
  };
  Kind Is = Kind::Absent;
  std::string_view Text = {};
  const scan::Lines* Rows = nullptr;
  std::uint64_t Number = 0;
};

// The runs a CSV column is in: its header row is the same for every record.
enum class Needs : std::uint8_t {
  Nothing,
  Magic,  // --magic
};

// Writes what a form shows of a field where its value alone cannot say it.
using OwnWriter = void (*)(std::string& out, const FileReport& report, const RecordStyle& style);

// One row of the record's table: the field's name in each form, and how it
// is read from the record. JSON's key path names the object it sits in
// ("type.mime" is "mime" inside "type"); Python's dict of a record is the
// JSON object, and its pickle carries it. An empty name leaves the field
// out of that form.
struct RecordField {
  std::string_view Json;
  std::string_view Csv;
  // The long form's block ("  Extension:", then the value on its own line).
  std::string_view Long;
  FieldValue (*Read)(const FileReport& report);
  Needs CsvNeeds = Needs::Nothing;
  // Where set, they write the JSON value after its key, or the whole block
  // of the long form, instead of the value Read gives.
  OwnWriter OwnJson = nullptr;
  OwnWriter OwnLong = nullptr;
};

// Every field, in the order of the JSON object. The rows that only CSV or
// only the long form has stand where those forms place the field.
std::span<const RecordField> RecordFields();

// Whether a run in Style has the CSV column of Field.
bool InCsv(const RecordField& field, const RecordStyle& style);

}  // namespace tarvolin::scan
