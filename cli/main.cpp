// tarvolin-cli: the analysis of the window, for scripts and batch scans.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <sstream>
#include <thread>

#include "cli/output.h"
#include "cli/path_source.h"
#include "cli/scan.h"
#include "cli/standard_streams.h"
#include "magic/magic_library.h"
#include "magic/mime_database.h"

namespace {

constexpr const char* Description =
    "Tells what files really are, from their first 128 bytes and from their names' endings.\n"
    "Prints one line per file; --json prints one JSON object per line.";

// A job count as written by a person: decimal digits only, so that "0x10" or
// " 8" is refused rather than read as a number.
const CLI::Validator Decimal(
    [](std::string& text) {
      const bool digits =
          !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
      return digits ? std::string() : "not a decimal number: \"" + text + "\"";
    },
    "", "decimal");

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvolin::cli;
  ReserveStandardDescriptors();
  Output output(stdout);

  CLI::App app(Description, "tarvolin-cli");
  app.set_version_flag("--version", "tarvolin-cli 1.3");
  PathSource::Settings paths;
  ScanSettings scan;
  bool json = false;
  bool longForm = false;
  bool nul = false;
  std::string filesFrom;
  unsigned jobs = 0;

  app.add_option("PATH", paths.Arguments, "Files to analyse, in order")->allow_extra_args();
  app.add_flag("--json", json, "One JSON object per file (JSON Lines)");
  app.add_flag("-l,--long", longForm, "Both verdicts as blocks, and the dump under its ruler");
  app.add_flag("-r,--recursive", paths.Recursive,
               "Scan every regular file beneath a directory, depth first, by name");
  app.add_flag("-x,--one-file-system", paths.OneFileSystem,
               "Scan only the file system of each directory given to -r");
  app.add_option("-f,--files-from", filesFrom,
                 "Read the paths from FILE, one a line (- for standard input)")
      ->type_name("FILE");
  app.add_flag("-0,--null", nul, "Paths in the list are NUL-separated, and so are output records");
  app.add_option("-j,--jobs", jobs, "Analyses run in N workers (default: one per core)")
      ->type_name("N")
      ->check(Decimal)
      ->check(CLI::Range(1U, 1024U));
  app.add_flag("--mismatch", scan.MismatchOnly,
               "Print only files whose header says they are something their ending does not fit");
  bool magic = false;
  app.add_flag("--magic", magic,
               "Also ask libmagic what each file is, and judge names by the shared MIME database");
  try {
    app.parse(argc, argv);
    if (json && longForm) throw CLI::ValidationError("--json and --long cannot be combined");
    if (paths.Arguments.empty() && filesFrom.empty()) {
      throw CLI::ValidationError("nothing to analyse: name a PATH or give --files-from");
    }
  } catch (const CLI::ParseError& error) {
    // --help and --version print through Output, so that a failed write of
    // them fails the run too.
    std::ostringstream printed;
    const int status = app.exit(error, printed);
    if (status != 0) return 2;
    return output.Write(printed.str()) && output.Flush() ? 0 : 1;
  }

  if (!filesFrom.empty()) paths.FilesFrom = filesFrom;
  if (nul) {
    paths.ListDelimiter = '\0';
    scan.RecordEnd = '\0';
  }
  scan.Form = json ? OutputForm::Json : longForm ? OutputForm::Long : OutputForm::Line;
  scan.Jobs = jobs != 0 ? jobs : std::max(1U, std::thread::hardware_concurrency());
  scan.Progress = !json && ::isatty(STDERR_FILENO) == 1;
  scan.ProgressSharesTerminal = ::isatty(STDOUT_FILENO) == 1;

  Diagnostics diagnostics;
  tarvolin::magic::MimeDatabase names;
  if (magic) {
    try {
      // Each worker loads its own handle; this first one tells at once, and
      // once, when the library or its database is missing.
      tarvolin::magic::MagicLibrary probe;
    } catch (const tarvolin::magic::MagicFailure& failure) {
      diagnostics.Error(failure.what());
      return 1;
    }
    names = tarvolin::magic::MimeDatabase::Load(tarvolin::magic::MimeDatabase::DataDirectories());
    scan.Magic = &names;
  }
  PathSource source(std::move(paths), diagnostics);
  const ScanTotals totals = Scan(source, scan, diagnostics, output);
  return totals.Unanalysed == 0 && !diagnostics.AnyError && !output.Failed() ? 0 : 1;
}
