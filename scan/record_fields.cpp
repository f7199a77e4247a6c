#include "scan/record_fields.h"

#include <array>

#include "analysis/dump.h"
#include "scan/escape.h"

namespace tarvolin::scan {

namespace {

using Kind = FieldValue::Kind;

constexpr FieldValue Absent() { return {}; }
constexpr FieldValue Null() { return {.Is = Kind::Null}; }
constexpr FieldValue Text(std::string_view text) { return {.Is = Kind::Text, .Text = text}; }
constexpr FieldValue TextOrNull(std::string_view text) {
  return text.empty() ? Null() : Text(text);
}
constexpr FieldValue Windows1252(std::string_view text) {
  return {.Is = Kind::Windows1252, .Text = text};
}
constexpr FieldValue LinesOf(const Lines& lines) { return {.Is = Kind::Lines, .Rows = &lines}; }
constexpr FieldValue Bool(bool value) { return {.Is = Kind::Bool, .Number = value ? 1U : 0U}; }
constexpr FieldValue Count(std::size_t count) { return {.Is = Kind::Count, .Number = count}; }
constexpr FieldValue Object() { return {.Is = Kind::Object}; }
// Present, or else null: the value itself is written by the field's own writer.
constexpr FieldValue PresentOrNull(bool present) { return present ? Object() : Null(); }
constexpr FieldValue PresentOrAbsent(bool present) { return present ? Object() : Absent(); }

std::string_view HeaderId(const Format* format) { return format ? format->Id : ""; }
std::string_view HeaderMime(const Format* format) { return format ? format->Mime : ""; }

// The type of the file, in JSON "type", once it has one.
FieldValue TypeText(const FileReport& r, std::string_view text) {
  return r.Typed() ? Text(text) : Null();
}
// What a compressed file holds, in JSON "type.inner".
bool HoldsInner(const FileReport& r) { return r.Container.Found() && r.Uncompressed; }
FieldValue InnerTypeText(const FileReport& r, std::string_view text, bool orNull) {
  if (!r.Inner.Type.Found()) return Null();
  return orNull ? TextOrNull(text) : Text(text);
}
FieldValue MagicDescription(const FileReport& r) {
  return r.Magic ? Text(r.Magic->Description) : Null();
}
FieldValue MagicMime(const FileReport& r) { return r.Magic ? TextOrNull(r.Magic->Mime) : Null(); }
FieldValue ErrorText(const FileReport& r) { return r.Failed() ? Text(r.Error) : Null(); }

// JSON's own values.

void JsonPathBytes(std::string& out, const FileReport& r, const RecordStyle&) {
  out += '"';
  AppendBase64(out, r.Path);
  out += '"';
}

void JsonDump(std::string& out, const FileReport& r, const RecordStyle& style) {
  if (!style.Dump) {
    out += "null";
  } else if (!r.Dump.Sample().empty()) {
    AppendJsonDump(out, r.Dump.Sample());
  } else {
    out += '[';
    for (std::size_t i = 0; i < r.Dump.size(); ++i) {
      if (i > 0) out += ", ";
      AppendJsonWindows1252(out, r.Dump[i]);
    }
    out += ']';
  }
}

void JsonCandidates(std::string& out, const FileReport& r, const RecordStyle&) {
  out += '[';
  bool first = true;
  for (const verdict::Candidate& candidate : r.Type.Candidates) {
    if (!first) out += ", ";
    first = false;
    out += "{\"mime\": ";
    AppendJsonString(out, candidate.Mime);
    out += ", \"witness\": \"";
    out += verdict::WitnessName(candidate.By);
    out += "\"}";
  }
  out += ']';
}

// The long form's blocks, where a block reads unlike "label, then value".

void LongPath(std::string& out, const FileReport& r, const RecordStyle&) {
  AppendTerminalSafe(out, r.Path);
  out += '\n';
}

void LongType(std::string& out, const FileReport& r, const RecordStyle&) {
  if (!r.Typed()) return;
  out += "  Type:\n    ";
  if (!r.Type.Description.empty()) {
    AppendTerminalSafe(out, r.Type.Description);
    out += "\n    ";
  }
  AppendTerminalSafe(out, r.Type.Mime);
  out += "\n    confidence: ";
  out += verdict::ConfidenceName(r.Type.Sure);
  out += '\n';
  if (!r.Type.Candidates.empty()) {
    out += "    candidates:";
    bool first = true;
    for (const verdict::Candidate& candidate : r.Type.Candidates) {
      out += first ? " " : ", ";
      first = false;
      AppendTerminalSafe(out, candidate.Mime);
      out += " (";
      out += verdict::WitnessName(candidate.By);
      out += ')';
    }
    out += '\n';
  }
  if (r.Container.Found() && !r.Container.Problem.empty()) {
    out += "    damaged: ";
    AppendTerminalSafe(out, r.Container.Problem);
    out += '\n';
  }
}

void LongInner(std::string& out, const FileReport& r, const RecordStyle&) {
  if (!r.Uncompressed) return;
  out += "  Content (";
  AppendTerminalSafe(out, r.Inner.Compression);
  out += "):\n";
  for (const std::string& line : r.Inner.Header) {
    out += "    ";
    AppendTerminalWindows1252(out, line);
    out += '\n';
  }
  if (!r.Inner.Problem.empty()) {
    out += "    cut short or damaged: ";
    AppendTerminalSafe(out, r.Inner.Problem);
    out += '\n';
  }
}

void LongMembers(std::string& out, const FileReport& r, const RecordStyle&) {
  if (r.MembersProblem.empty()) return;
  out += "  Members:\n    not all listed: ";
  AppendTerminalSafe(out, r.MembersProblem);
  out += '\n';
}

void LongMagic(std::string& out, const FileReport& r, const RecordStyle&) {
  if (!r.MagicAsked) return;
  out += "  Magic:\n    ";
  if (r.Magic) {
    AppendTerminalSafe(out, r.Magic->Description);
    if (!r.Magic->Mime.empty()) {
      out += "\n    ";
      AppendTerminalSafe(out, r.Magic->Mime);
    }
  } else {
    out += '-';
  }
  out += '\n';
}

void LongDump(std::string& out, const FileReport& r, const RecordStyle& style) {
  if (!style.Dump || r.Dump.empty()) return;
  out += "  First 128 bytes:\n      ";
  out += DumpRuler;
  out += '\n';
  for (const std::string& row : r.Dump) {
    out += "  ";
    // Every character keeps one cell, so the columns stay under the ruler.
    AppendTerminalCells(out, row);
    out += '\n';
  }
}

using R = const FileReport&;

// JSON key path, CSV column, long form's block, how the field is read.
constexpr std::array Fields{
    RecordField{"path", "path", "", [](R r) { return Text(r.Path); }, Needs::Nothing, nullptr,
                LongPath},
    // A path that is not UTF-8 lost bytes in "path"; its exact bytes follow.
    RecordField{"path_base64", "", "", [](R r) { return PresentOrAbsent(!IsValidUtf8(r.Path)); },
                Needs::Nothing, JsonPathBytes},
    RecordField{"header", "", "Header(s)", [](R r) { return LinesOf(r.Header); }},
    RecordField{"extension", "", "Extension", [](R r) { return Windows1252(r.Extension); }},
    RecordField{"dump", "", "", [](R) { return Object(); }, Needs::Nothing, JsonDump},
    RecordField{"error", "", "", ErrorText},
    RecordField{"id", "id", "", [](R r) { return TextOrNull(HeaderId(r.HeaderFormat)); }},
    RecordField{
        "weak", "", "",
        [](R r) { return Bool(r.HeaderFormat && r.HeaderFormat->Strength == Evidence::Weak); }},
    RecordField{"mime", "mime", "", [](R r) { return TextOrNull(HeaderMime(r.HeaderFormat)); }},
    RecordField{"mismatch", "mismatch", "", [](R r) { return Bool(r.Type.Mismatch); }},
    // CSV has these three after the header verdict.
    RecordField{"", "error", "", ErrorText},
    RecordField{"", "header", "", [](R r) { return LinesOf(r.Header); }},
    RecordField{"", "extension", "", [](R r) { return Windows1252(r.Extension); }},
    RecordField{"type", "", "", [](R r) { return PresentOrNull(r.Typed()); }, Needs::Nothing,
                nullptr, LongType},
    RecordField{"type.mime", "type_mime", "", [](R r) { return TypeText(r, r.Type.Mime); }},
    RecordField{"type.description", "type_description", "",
                [](R r) { return r.Typed() ? TextOrNull(r.Type.Description) : Null(); }},
    RecordField{"type.basis", "type_basis", "",
                [](R r) { return TypeText(r, verdict::WitnessName(r.Type.Basis)); }},
    RecordField{"type.confidence", "", "",
                [](R r) { return TypeText(r, verdict::ConfidenceName(r.Type.Sure)); }},
    RecordField{"type.candidates", "", "",
                [](R r) { return PresentOrAbsent(!r.Type.Candidates.empty()); }, Needs::Nothing,
                JsonCandidates},
    // Why a container's directory could not be read in full.
    RecordField{"type.problem", "", "",
                [](R r) {
                  return r.Container.Found() && !r.Container.Problem.empty()
                             ? Text(r.Container.Problem)
                             : Absent();
                }},
    RecordField{"type.inner", "", "", [](R r) { return PresentOrAbsent(HoldsInner(r)); },
                Needs::Nothing, nullptr, LongInner},
    RecordField{"type.inner.compression", "", "", [](R r) { return Text(r.Inner.Compression); }},
    RecordField{"type.inner.header", "", "", [](R r) { return LinesOf(r.Inner.Header); }},
    RecordField{"type.inner.id", "", "",
                [](R r) { return TextOrNull(HeaderId(r.Inner.HeaderFormat)); }},
    RecordField{"type.inner.mime", "", "",
                [](R r) { return TextOrNull(HeaderMime(r.Inner.HeaderFormat)); }},
    RecordField{"type.inner.type", "", "", [](R r) { return PresentOrNull(r.Inner.Type.Found()); }},
    RecordField{"type.inner.type.mime", "", "",
                [](R r) { return InnerTypeText(r, r.Inner.Type.Mime, false); }},
    RecordField{"type.inner.type.description", "", "",
                [](R r) { return InnerTypeText(r, r.Inner.Type.Description, true); }},
    RecordField{"type.inner.type.basis", "", "",
                [](R r) { return InnerTypeText(r, "container", false); }},
    RecordField{
        "type.inner.type.problem", "", "",
        [](R r) { return r.Inner.Type.Problem.empty() ? Absent() : Text(r.Inner.Type.Problem); }},
    RecordField{"type.inner.problem", "", "", [](R r) { return TextOrNull(r.Inner.Problem); }},
    RecordField{"members", "", "", [](R r) { return PresentOrAbsent(r.MembersListed); },
                Needs::Nothing, nullptr, LongMembers},
    RecordField{"members.count", "", "", [](R r) { return Count(r.Members); }},
    RecordField{"members.problem", "", "", [](R r) { return TextOrNull(r.MembersProblem); }},
    // Which witness made the mismatch.
    RecordField{"basis", "basis", "",
                [](R r) {
                  return r.Type.Mismatch ? Text(verdict::WitnessName(r.Type.MismatchBy)) : Null();
                },
                Needs::Magic},
    RecordField{"magic", "", "",
                [](R r) { return r.MagicAsked ? PresentOrNull(r.Magic.has_value()) : Absent(); },
                Needs::Nothing, nullptr, LongMagic},
    RecordField{"magic.description", "magic_description", "", MagicDescription, Needs::Magic},
    RecordField{"magic.mime", "magic_mime", "", MagicMime, Needs::Magic},
    // New fields go above this line. The long form ends with the failure
    // and the dump.
    RecordField{"", "", "Error", ErrorText},
    RecordField{"", "", "", [](R) { return Object(); }, Needs::Nothing, nullptr, LongDump},
};

}  // namespace

std::span<const RecordField> RecordFields() { return Fields; }

bool InCsv(const RecordField& field, const RecordStyle& style) {
  if (field.Csv.empty()) return false;
  switch (field.CsvNeeds) {
    case Needs::Nothing:
      return true;
    case Needs::Magic:
      return style.Magic;
  }
  return false;
}

}  // namespace tarvolin::scan
