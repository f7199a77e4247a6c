#pragma once

#include "scan/file_digest.h"

namespace tarvolin::scan {

// What a record shows beyond its form.
struct RecordStyle {
  bool Brief = false;     // the line form without "path: " in front
  bool MimeType = false;  // the line form gives the MIME type alone
  bool Dump = true;       // JSON and the long form show the dump
  // --hash: each file is read whole for this digest, which its record shows.
  HashAlgorithm Hash = HashAlgorithm::None;
};

}  // namespace tarvolin::scan
