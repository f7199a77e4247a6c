#pragma once

#include <string>

#include "scan/file_digest.h"

namespace tarvolin::scan {

// What a record shows beyond its form.
struct RecordStyle {
  bool Brief = false;  // the line form without "path: " in front
  // The line form gives the MIME type alone (--mime-type), the charset alone
  // (--mime-encoding), both as "type; charset=..." (-i), or the endings of
  // the type (--extension), as file(1) prints them.
  bool MimeType = false;
  bool MimeEncoding = false;
  bool Extensions = false;
  // After the type, every other type the judge weighed, as file -k lists
  // its further matches: "\012- " before each (-k).
  bool AllTypes = false;
  bool Dump = true;    // JSON and the long form show the dump
  bool Magic = false;  // the run asks libmagic: CSV has its columns
  bool Deep = false;   // the run asks the learned model (--deep): CSV has its columns
  // What follows the path in the line form, and a space (-F); a NUL between
  // them with --print0.
  std::string Separator = ":";
  bool NulAfterPath = false;
  // --hash: each file is read whole for this digest, which its record shows.
  HashAlgorithm Hash = HashAlgorithm::None;
};

}  // namespace tarvolin::scan
