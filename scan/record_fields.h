#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scan/escape.h"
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
    Word,         // a word of our own, in ASCII letters: nothing to escape
    Windows1252,  // text in the analysis's character set
    Lines,        // Windows-1252 lines: a JSON array, one CSV field joined by "; "
    Bool,
    Count,
    Fraction,  // a number from 0 to 1 in ten-thousandths, written to four places
    Object,    // JSON: an object, holding the fields whose keys continue this one's
  };
  Kind Is = Kind::Absent;
  std::string_view Text = {};
  const scan::Lines* Rows = nullptr;
  std::uint64_t Number = 0;
};

// The runs a field is in at all, in every form it has (a CSV header row is
// the same for every record of a run).
enum class Needs : std::uint8_t {
  Nothing,
  Magic,    // --magic
  Hash,     // --hash
  Charset,  // --mime-encoding
  Deep,     // --deep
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
  Needs Run = Needs::Nothing;
  // Where set, they write the JSON value after its key, or the whole block
  // of the long form, instead of the value Read gives.
  OwnWriter OwnJson = nullptr;
  OwnWriter OwnLong = nullptr;
};

// Whether a run in Style has Field at all.
bool InRun(const RecordField& field, const RecordStyle& style);

// The record's table, and the names its rows read their values by.
namespace record {

using Kind = FieldValue::Kind;

constexpr FieldValue Absent() { return {}; }
constexpr FieldValue Null() { return {.Is = Kind::Null}; }
constexpr FieldValue Text(std::string_view text) { return {.Is = Kind::Text, .Text = text}; }
constexpr FieldValue TextOrNull(std::string_view text) {
  return text.empty() ? Null() : Text(text);
}
constexpr FieldValue Word(std::string_view word) { return {.Is = Kind::Word, .Text = word}; }
constexpr FieldValue Windows1252(std::string_view text) {
  return {.Is = Kind::Windows1252, .Text = text};
}
constexpr FieldValue LinesOf(const Lines& lines) { return {.Is = Kind::Lines, .Rows = &lines}; }
constexpr FieldValue Bool(bool value) { return {.Is = Kind::Bool, .Number = value ? 1U : 0U}; }
constexpr FieldValue Count(std::size_t count) { return {.Is = Kind::Count, .Number = count}; }
// A score from 0 to 1, to four places; written so in every form.
FieldValue Fraction(float score);
void AppendFraction(std::string& out, std::uint64_t tenThousandths);
constexpr FieldValue Object() { return {.Is = Kind::Object}; }
// Present, or else null: the value itself is written by the field's own writer.
constexpr FieldValue PresentOrNull(bool present) { return present ? Object() : Null(); }
constexpr FieldValue PresentOrAbsent(bool present) { return present ? Object() : Absent(); }

constexpr std::string_view HeaderId(const Format* format) { return format ? format->Id : ""; }
constexpr std::string_view HeaderMime(const Format* format) { return format ? format->Mime : ""; }

// The type of the file, in JSON "type", once it has one.
inline FieldValue TypeText(const FileReport& r, std::string_view text) {
  return r.Typed() ? Text(text) : Null();
}
inline FieldValue TypeWord(const FileReport& r, std::string_view word) {
  return r.Typed() ? Word(word) : Null();
}
// What a compressed file holds, in JSON "type.inner".
inline bool HoldsInner(const FileReport& r) { return r.Container.Found() && r.Uncompressed; }
inline FieldValue InnerTypeText(const FileReport& r, std::string_view text, bool orNull) {
  if (!r.Inner.Type.Found()) return Null();
  return orNull ? TextOrNull(text) : Text(text);
}
inline FieldValue MagicDescription(const FileReport& r) {
  return r.Magic ? Text(r.Magic->Description) : Null();
}
inline FieldValue MagicMime(const FileReport& r) {
  return r.Magic ? TextOrNull(r.Magic->Mime) : Null();
}
// The learned model's answer, in CSV's columns: empty where it was not asked.
inline FieldValue ModelLabel(const FileReport& r) {
  return r.ModelAsked ? TextOrNull(r.Model.Label) : Null();
}
inline FieldValue ModelMime(const FileReport& r) {
  return r.ModelAsked ? TextOrNull(r.Model.Mime) : Null();
}
inline FieldValue ModelScore(const FileReport& r) {
  return r.ModelAsked ? Fraction(r.Model.Score) : Null();
}
inline FieldValue FileSize(const FileReport& r) { return r.Stated ? Count(r.Size) : Null(); }
inline FieldValue FileModified(const FileReport& r) { return TextOrNull(r.ModifiedUtc()); }
inline FieldValue Charset(const FileReport& r) {
  if (!r.Charset.empty()) return Word(r.Charset);
  return r.Typed() ? Word("binary") : Null();
}
inline FieldValue ErrorText(const FileReport& r) { return r.Failed() ? Text(r.Error) : Null(); }
inline FieldValue MismatchBasis(const FileReport& r) {
  return r.Type.Mismatch ? Word(verdict::WitnessName(r.Type.MismatchBy)) : Null();
}

// The writers of the fields whose form their value alone cannot give.
void JsonPathBytes(std::string& out, const FileReport& r, const RecordStyle& style);
void JsonDump(std::string& out, const FileReport& r, const RecordStyle& style);
void JsonCandidates(std::string& out, const FileReport& r, const RecordStyle& style);
void LongPath(std::string& out, const FileReport& r, const RecordStyle& style);
void LongType(std::string& out, const FileReport& r, const RecordStyle& style);
void LongInner(std::string& out, const FileReport& r, const RecordStyle& style);
void LongMembers(std::string& out, const FileReport& r, const RecordStyle& style);
void LongMagic(std::string& out, const FileReport& r, const RecordStyle& style);
void LongModel(std::string& out, const FileReport& r, const RecordStyle& style);
void LongDump(std::string& out, const FileReport& r, const RecordStyle& style);
void JsonDigest(std::string& out, const FileReport& r, const RecordStyle& style);
void LongDigest(std::string& out, const FileReport& r, const RecordStyle& style);

using R = const FileReport&;

// Every field, in the order of the JSON object: JSON key path, CSV column,
// long form's block, how the field is read. The rows that only CSV or only
// the long form has stand where those forms place the field. An object's
// fields follow right after the object's own row.
inline constexpr std::array Fields{
    RecordField{"path", "path", "", [](R r) { return Text(r.Path); }, Needs::Nothing, nullptr,
                LongPath},
    // A path that is not UTF-8 lost bytes in "path"; its exact bytes follow.
    RecordField{"path_base64", "", "", [](R r) { return PresentOrAbsent(!IsValidUtf8(r.Path)); },
                Needs::Nothing, JsonPathBytes},
    // The file's size in bytes and the time of its last change, from the
    // run's look at the open file; null where there was none (no file,
    // standard input's data, a member).
    RecordField{"size", "", "", FileSize},
    RecordField{"mtime", "", "", FileModified},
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
                [](R r) { return TypeWord(r, verdict::WitnessName(r.Type.Basis)); }},
    RecordField{"type.confidence", "", "",
                [](R r) { return TypeWord(r, verdict::ConfidenceName(r.Type.Sure)); }},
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
                [](R r) { return r.Inner.Type.Found() ? Word("container") : Null(); }},
    RecordField{
        "type.inner.type.problem", "", "",
        [](R r) { return r.Inner.Type.Problem.empty() ? Absent() : Text(r.Inner.Type.Problem); }},
    RecordField{"type.inner.problem", "", "", [](R r) { return TextOrNull(r.Inner.Problem); }},
    RecordField{"members", "", "", [](R r) { return PresentOrAbsent(r.MembersListed); },
                Needs::Nothing, nullptr, LongMembers},
    RecordField{"members.count", "", "", [](R r) { return Count(r.Members); }},
    RecordField{"members.problem", "", "", [](R r) { return TextOrNull(r.MembersProblem); }},
    // Which witness made the mismatch.
    RecordField{"basis", "", "", MismatchBasis},
    RecordField{"magic", "", "",
                [](R r) { return r.MagicAsked ? PresentOrNull(r.Magic.has_value()) : Absent(); },
                Needs::Nothing, nullptr, LongMagic},
    RecordField{"magic.description", "", "", MagicDescription},
    RecordField{"magic.mime", "", "", MagicMime},
    // CSV has these with --magic only, in every row of the run.
    RecordField{"", "basis", "", MismatchBasis, Needs::Magic},
    RecordField{"", "magic_description", "", MagicDescription, Needs::Magic},
    RecordField{"", "magic_mime", "", MagicMime, Needs::Magic},
    // The learned model's answer where it was asked (--deep, standard input):
    // its label, the label's type in the shared MIME database's names, and
    // its score.
    RecordField{"deep", "", "", [](R r) { return PresentOrAbsent(r.ModelAsked); }, Needs::Nothing,
                nullptr, LongModel},
    RecordField{"deep.label", "", "", [](R r) { return Text(r.Model.Label); }},
    RecordField{"deep.mime", "", "", [](R r) { return Text(r.Model.Mime); }},
    RecordField{"deep.score", "", "", [](R r) { return Fraction(r.Model.Score); }},
    // CSV has these with --deep only, in every row of the run.
    RecordField{"", "deep_label", "", ModelLabel, Needs::Deep},
    RecordField{"", "deep_mime", "", ModelMime, Needs::Deep},
    RecordField{"", "deep_score", "", ModelScore, Needs::Deep},
    // The digest, {"sha256": "..."}; null where the file has none.
    RecordField{"hash", "", "", [](R r) { return PresentOrNull(!r.Digest.empty()); }, Needs::Hash,
                JsonDigest, LongDigest},
    // A member's place, on its record alone: the path of the record of the
    // archive that holds it, its own name as that archive stores it, and how
    // deep it lies.
    RecordField{"archive", "", "", [](R r) { return r.Depth > 0 ? Text(r.Archive) : Absent(); }},
    RecordField{"member", "", "", [](R r) { return r.Depth > 0 ? Text(r.MemberName) : Absent(); }},
    RecordField{
        "depth", "", "",
        [](R r) { return r.Depth > 0 ? Count(static_cast<std::size_t>(r.Depth)) : Absent(); }},
    // The size and the time of the last change in CSV and the long form,
    // after what came before them (in JSON they follow the path).
    RecordField{"", "size", "Size", FileSize},
    RecordField{"", "mtime", "Modified", FileModified},
    // With --hash, the digest as a CSV column of its own.
    RecordField{"", "hash", "", [](R r) { return TextOrNull(r.Digest); }, Needs::Hash},
    // The content's charset as file --mime-encoding names it ("us-ascii",
    // "utf-8", "binary"), in the runs that find it; "binary" for what was
    // not read but typed (a pipe), null for what names nothing.
    RecordField{"charset", "charset", "Charset", Charset, Needs::Charset},
    // New fields go above this line. The long form ends with the failure
    // and the dump.
    RecordField{"", "", "Error", ErrorText},
    RecordField{"", "", "", [](R) { return Object(); }, Needs::Nothing, nullptr, LongDump},
};

}  // namespace record

}  // namespace tarvolin::scan
