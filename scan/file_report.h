#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "magic/type_verdict.h"
#include "scan/dump_lines.h"
#include "scan/lines.h"

namespace tarvolin::scan {

// A type as a container's own directory gives it.
struct ContainerType {
  std::string Mime;  // empty: none
  std::string Description;
  // Empty, or why the directory could not be read in full.
  std::string Problem;

  bool Found() const { return !Mime.empty(); }
  void Clear() {
    Mime.clear();
    Description.clear();
    Problem.clear();
  }
};

// With --uncompress, what the decompressed start of a compressed file is.
struct CompressedContent {
  std::string Compression;  // "gzip", "bzip2", "xz", "zstd", "lzip", "lz4"
  Lines Header;             // the header lines over the decompressed bytes
  const Format* HeaderFormat = nullptr;
  // What a container's directory says the content is, when it is one.
  ContainerType Type;
  // Empty, or why the stream ended early: cut short or damaged.
  std::string Problem;
};

// Everything one analysis showed, as the window would show it.
struct FileReport {
  std::string Path;       // exactly as given
  Lines Header;           // the header lines, Windows-1252 bytes
  std::string Extension;  // the extension text
  DumpLines Dump;         // the eight dump rows
  std::optional<std::string> Error;
  const Format* HeaderFormat = nullptr;
  // The path named no file ("File doesn't exist"), as opposed to a failure.
  bool Missing = false;
  // Missing, because the path names a directory.
  bool Directory = false;
  // The header verdict says the file is something its ending does not fit,
  // or the content's type is unrelated to what the name claims.
  bool Mismatch = false;

  // The type a container's own directory gives (a ZIP's, an OLE2 compound
  // file's, a tar's), or with --uncompress a compressed file's type by what
  // it holds; none for other files.
  ContainerType Container;
  // With --uncompress, for a compressed file: what its start holds.
  bool Uncompressed = false;
  CompressedContent Inner;
  // With --members, for an archive: how many members were told after the
  // record, and why their listing stopped early, if it did.
  bool MembersListed = false;
  std::size_t Members = 0;
  std::string MembersProblem;

  // Which witness made the mismatch: the header chain's verdict, the
  // container's directory, libmagic's type, or the database's magic (or the
  // text test) on the content.
  enum class Basis { None, Header, Container, Magic, Content };
  Basis MismatchBasis = Basis::None;

  // The file's type, content first, then the name; Typed is false when the
  // file was not analysed. The texts keep their storage from file to file.
  bool Typed = false;
  std::string TypeMime;
  std::string TypeDescription;  // the database's comment on the type
  magic::TypeBasis TypeBasis = magic::TypeBasis::Text;
  // Where the witnesses disagree, every type the judge weighed, its own
  // first (-k); empty where they agree.
  Lines TypeCandidates;

  // With --mime or --mime-encoding only: the character set of the file's
  // start, by file(1)'s names ("us-ascii", "utf-8", "binary"); empty when it
  // was not asked or the file was not analysed.
  std::string_view Charset;

  // With --magic only: libmagic was asked, and what it said (nothing when the
  // library gave no answer or the file was not analysed).
  bool MagicAsked = false;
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
};

}  // namespace tarvolin::scan
