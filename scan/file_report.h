#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/identify_container.h"
#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "scan/dump_lines.h"
#include "scan/lines.h"
#include "scan/utc_time.h"
#include "verdict/model_witness.h"
#include "verdict/verdict.h"

namespace tarvolin::scan {

// With --uncompress, what the decompressed start of a compressed file is.
struct CompressedContent {
  std::string Compression;  // "gzip", "bzip2", "xz", "zstd", "lzip", "lz4"
  Lines Header;             // the header lines over the decompressed bytes
  const Format* HeaderFormat = nullptr;
  // What a container's directory says the content is, when it is one.
  container::ContainerVerdict Type;
  // Empty, or why the stream ended early: cut short or damaged.
  std::string Problem;
};

// How the analysis of one path ended.
enum class Outcome : std::uint8_t {
  Analysed,   // both verdicts were given
  Missing,    // the path names no file ("File doesn't exist")
  Directory,  // the path names a directory, shown as a missing file is
  Failed,     // a failure ended the run; Error says which
};

// Everything one analysis showed, as the window would show it. The record
// forms write it through the one table of its fields (scan/record_fields.h).
struct FileReport {
  std::string Path;       // exactly as given
  Lines Header;           // the header lines, Windows-1252 bytes
  std::string Extension;  // the extension text
  DumpLines Dump;         // the eight dump rows
  Outcome End = Outcome::Analysed;
  std::string Error;  // with Outcome::Failed, the system's word on the failure
  const Format* HeaderFormat = nullptr;

  // The type a container's own directory gives (a ZIP's, an OLE2 compound
  // file's, a tar's), or with --uncompress a compressed file's type by what
  // it holds; none for other files. Its description is a view: of the
  // container tables, or, for a type that only a "mimetype" entry names, of
  // this record's own Type.Description, so that a copy of the record reads
  // it only while the record it was copied from stands.
  container::ContainerVerdict Container;
  // With --uncompress, for a compressed file: what its start holds.
  bool Uncompressed = false;
  CompressedContent Inner;
  // With --members, for an archive: how many members were told after the
  // record, and why their listing stopped early, if it did.
  bool MembersListed = false;
  std::size_t Members = 0;
  std::string MembersProblem;

  // For a member's record: the path of the record of the archive that holds
  // it (Path is that, "#" and its name escaped), its own name exactly as the
  // archive stores it, and how deep it lies (1 in the archive the scan was
  // given). Depth is 0 for a file.
  std::string Archive;
  std::string MemberName;
  int Depth = 0;

  // The file's type, and whether its name fits it; no MIME type when the file
  // was not analysed. The texts keep their storage from file to file.
  verdict::Verdict Type;

  // With --mime or --mime-encoding only: the character set of the file's
  // start, by file(1)'s names ("us-ascii", "utf-8", "binary"); empty when it
  // was not asked or the file was not analysed.
  std::string_view Charset;

  // With --magic only: libmagic was asked, and what it said (nothing when the
  // library gave no answer or the file was not analysed).
  bool MagicAsked = false;
  // With --deep, and always for standard input's data: the learned model
  // was asked, the rules having left the type open or weak, and what it said.
  bool ModelAsked = false;
  verdict::ModelWitness Model;
  std::optional<magic::MagicVerdict> Magic;

  // With --hash: the whole file's digest in hexadecimal, empty where there
  // is none (no file, a failed analysis, standard input's data, a member),
  // and why reading the file to its end failed, if it did.
  std::string Digest;
  std::string HashProblem;

  // The file's size and the time of its last change, where the run looked
  // at the open file (a file on disk, not standard input's data or a member).
  bool Stated = false;
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;  // seconds since 1970, UTC
  // Modified as the records give it; empty for none, or a year past 9999.
  UtcText ModifiedText{};
  bool ModifiedShown = false;
  std::string_view ModifiedUtc() const { return ModifiedShown ? View(ModifiedText) : ""; }

  bool Analysed() const { return End == Outcome::Analysed; }
  bool Failed() const { return End == Outcome::Failed; }
  // The header says "File doesn't exist": no file, or a directory.
  bool NamesNoFile() const { return End == Outcome::Missing || End == Outcome::Directory; }
  bool Typed() const { return !Type.Mime.empty(); }
  void Fail(std::string_view error) {
    End = Outcome::Failed;
    Error.assign(error);
  }
};

// Empties a container's verdict, keeping the storage of its texts.
inline void ClearContainer(container::ContainerVerdict& verdict) {
  verdict.Mime.clear();
  verdict.Description = {};
  verdict.Parent = {};
  verdict.Problem.clear();
}

}  // namespace tarvolin::scan
