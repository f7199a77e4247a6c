#pragma once

#include <optional>
#include <string>

#include "identify/header/format.h"
#include "magic/magic_library.h"
#include "scan/lines.h"

namespace tarvolin::scan {

// Everything one analysis showed, as the window would show it.
struct FileReport {
  std::string Path;       // exactly as given
  Lines Header;           // the header lines, Windows-1252 bytes
  std::string Extension;  // the extension text
  Lines Dump;             // the eight dump rows
  std::optional<std::string> Error;
  const Format* HeaderFormat = nullptr;
  // The path named no file ("File doesn't exist"), as opposed to a failure.
  bool Missing = false;
  // The header verdict says the file is something its ending does not fit,
  // or (with --magic) libmagic's type is unrelated to what the name claims.
  bool Mismatch = false;

  // With --magic only: libmagic was asked, what it said (nothing when the
  // library gave no answer or the file was not analysed), and which verdict
  // made the mismatch, the header's first.
  enum class Basis { None, Header, Magic };
  bool MagicAsked = false;
  std::optional<magic::MagicVerdict> Magic;
  Basis MismatchBasis = Basis::None;
};

}  // namespace tarvolin::scan
