#pragma once

#include <optional>
#include <string>

#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "magic/type_verdict.h"
#include "scan/dump_lines.h"
#include "scan/lines.h"

namespace tarvolin::scan {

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
  // Which evidence made the mismatch: the header verdict or libmagic's type.
  enum class Basis { None, Header, Magic };
  Basis MismatchBasis = Basis::None;

  // The file's type, content first, then the name; Typed is false when the
  // file was not analysed. The texts keep their storage from file to file.
  bool Typed = false;
  std::string TypeMime;
  std::string TypeDescription;  // the database's comment on the type
  magic::TypeBasis TypeBasis = magic::TypeBasis::Text;

  // With --magic only: libmagic was asked, and what it said (nothing when the
  // library gave no answer or the file was not analysed).
  bool MagicAsked = false;
  std::optional<magic::MagicVerdict> Magic;
};

}  // namespace tarvolin::scan
