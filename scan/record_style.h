#pragma once

namespace tarvolin::scan {

// What a record shows beyond its form.
struct RecordStyle {
  bool Brief = false;     // the line form without "path: " in front
  bool MimeType = false;  // the line form gives the MIME type alone
  bool Dump = true;       // JSON and the long form show the dump
  bool Magic = false;     // the run asks libmagic: CSV has its columns
};

}  // namespace tarvolin::scan
