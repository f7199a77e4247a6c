#pragma once

#include <cstdio>

#include "magic/mime_database.h"
#include "scan/container_reading.h"
#include "scan/output.h"
#include "scan/path_source.h"
#include "scan/record_style.h"
#include "scan/summary.h"
#include "scan/survey.h"

namespace tarvolin::scan {

// Nothing: no records at all, for a summary alone.
enum class OutputForm { Line, Long, Json, Csv, Droid, Nothing };

struct StandardInput;

struct ScanSettings {
  OutputForm Form = OutputForm::Line;
  RecordStyle Style;
  bool MismatchOnly = false;
  bool Summary = false;   // a summary after the records, in their form
  char RecordEnd = '\n';  // of the line form; NUL with -0
  unsigned Jobs = 1;
  bool Progress = false;  // a progress line on standard error
  // Standard output is the terminal the progress line is drawn on.
  bool ProgressSharesTerminal = false;
  // What the path "-" reads; null when it names no data.
  const StandardInput* Data = nullptr;
  // With --magic: libmagic's verdict too, and the names judged by this
  // database. Null: libmagic is neither loaded nor called.
  const magic::MimeDatabase* Magic = nullptr;
  // No output prints libmagic's description, only types: it is not asked for.
  bool MagicTypeOnly = false;
  // -z and --members.
  ContainerSettings Containers;
  // --report: every record is counted for a survey (ScanTotals::Surveyed).
  bool Survey = false;
  // Each report tells its file's charset (--mime, --mime-encoding).
  bool Charset = false;
  // --deep: the learned model is asked where the rules leave a file's type
  // open (always for standard input's data).
  bool Deep = false;
};

struct ScanTotals {
  std::size_t Files = 0;
  // Paths that named no file, or whose analysis failed.
  std::size_t Unanalyzed = 0;
  std::size_t Mismatches = 0;
  Tally Counts;           // with a summary only
  scan::Survey Surveyed;  // with Survey only
};

// Analyses every path of Source and prints each report, in Source's order
// whatever the number of workers. At most a fixed number of reports is held
// at any time, so memory stays bounded however long the list. Stops at the
// first failure of Output.
ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                Output& output);

}  // namespace tarvolin::scan
