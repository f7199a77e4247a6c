#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "scan/path_source.h"
#include "scan/scan.h"

namespace tarvolin::scan {

// The JSON a scan of the paths listed in ListFile prints with Jobs workers.
inline std::string ScanToText(const std::string& listFile, unsigned jobs,
                              const magic::MimeDatabase* magic = nullptr) {
  PathSource::Settings settings;
  settings.FilesFrom = listFile;
  Diagnostics diagnostics;
  PathSource source(std::move(settings), diagnostics);
  ScanSettings scan;
  scan.Form = OutputForm::Json;
  scan.Jobs = jobs;
  scan.Magic = magic;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  Output output(out);
  Scan(source, scan, diagnostics, output);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

}  // namespace tarvolin::scan
