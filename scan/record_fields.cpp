/*
 * Holds the parts of the record table that need code of their own: the test of whether a run has a
 * field, the rounding of scores, and the writers the table's rows point to. Each writer appends to
 * the caller's string. A Json writer appends a bare value, without its key; a Long writer appends
 * a whole block with its newlines, or nothing at all where the record has nothing to show.
 */
#include "scan/record_fields.h"

#include <algorithm>
#include <cmath>

#include "analysis/dump.h"
#include "scan/escape.h"

namespace tarvolin::scan {

// Looks at the style alone and never at a record, so the answer holds for a whole run.
bool InRun(const RecordField& field, const RecordStyle& style) {
  switch (field.Run) {
    case Needs::Nothing:
      return true;
    case Needs::Magic:
      return style.Magic;
    case Needs::Hash:
      return style.Hash != HashAlgorithm::None;
    case Needs::Charset:
      return style.MimeEncoding;
    case Needs::Deep:
      return style.Deep;
  }
  return false;
}

namespace record {

FieldValue Fraction(float score) {
  // The product of a float and 10,000 is exact in a double, and rint rounds
  // its halves to even, as a fixed notation of the float itself would.
  const double tenThousandths = std::rint(std::clamp(static_cast<double>(score), 0.0, 1.0) * 1e4);
  // Kept as a whole number so that every form prints the same digits: 0.87654 becomes 8765, and
  // anything above 1 becomes 10000.
  return {.Is = Kind::Fraction, .Number = static_cast<std::uint64_t>(tenThousandths)};
}

void AppendFraction(std::string& out, std::uint64_t tenThousandths) {
  out += std::to_string(tenThousandths / 10000);
  out += '.';
  const std::string places = std::to_string(tenThousandths % 10000);
  // The remainder has one to four digits and is padded on the left: 50 gives "0.0050", and 10000
  // gives "1.0000".
  out.append(4 - places.size(), '0');
  out += places;
}

// JSON's own values.

void JsonPathBytes(std::string& out, const FileReport& r, const RecordStyle&) {
  out += '"';
  AppendBase64(out, r.Path);
  out += '"';
}

// Three cases: null when the run wants no dump, the sample's bytes when the dump holds them, and
// otherwise its finished rows as an array, which is [] when there are none.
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
    // Written without escaping, as the table does with witness names elsewhere by reading them as
    // a Word.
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
  // This return also drops the candidates and the damage note below, which belong to the type's
  // block.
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
    // Header lines are in Windows-1252, unlike the compression name and the problem, so they need
    // the writer that converts them.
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
  // A listing without a problem gets no block here; the number of members is in the JSON only.
  if (r.MembersProblem.empty()) return;
  out += "  Members:\n    not all listed: ";
  AppendTerminalSafe(out, r.MembersProblem);
  out += '\n';
}

void LongMagic(std::string& out, const FileReport& r, const RecordStyle&) {
  // Not asked and not answered differ: the first leaves the block out, the second shows it with
  // "-".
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

void LongModel(std::string& out, const FileReport& r, const RecordStyle&) {
  if (!r.ModelAsked) return;
  out += "  Learned model:\n    ";
  AppendTerminalSafe(out, r.Model.Label);
  if (!r.Model.Mime.empty()) {
    out += "\n    ";
    AppendTerminalSafe(out, r.Model.Mime);
  }
  out += "\n    score: ";
  // Goes through Fraction so that the score is rounded exactly as in JSON and CSV.
  AppendFraction(out, Fraction(r.Model.Score).Number);
  out += '\n';
}

void LongDump(std::string& out, const FileReport& r, const RecordStyle& style) {
  if (!style.Dump || r.Dump.empty()) return;
  // The ruler is indented by six spaces and each row by two, so a change to one indent must be
  // matched in the other to keep the columns in line.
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

// Names the digest by its algorithm, as in {"sha256": "..."}. It tests neither for an empty digest
// nor for a run without hashing: the table's row carries Needs::Hash and reads as null when there
// is no digest.
void JsonDigest(std::string& out, const FileReport& r, const RecordStyle& style) {
  out += "{\"";
  out += NameOf(style.Hash);
  out += "\": \"";
  out += r.Digest;
  out += "\"}";
}

void LongDigest(std::string& out, const FileReport& r, const RecordStyle& style) {
  if (style.Hash == HashAlgorithm::None) return;
  out += "  Digest (";
  out += NameOf(style.Hash);
  out += "):\n    ";
  // In a run that hashes, a file without a digest still gets the block, with "-" in its place.
  if (r.Digest.empty()) {
    out += '-';
  } else {
    out += r.Digest;
  }
  out += '\n';
}

}  // namespace record

}  // namespace tarvolin::scan
