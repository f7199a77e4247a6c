// tarvolin-cli: the analysis of the window, for scripts and batch scans.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>
#include <thread>

#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "scan/output.h"
#include "scan/path_source.h"
#include "scan/scan.h"
#include "scan/shard.h"
#include "scan/standard_input.h"
#include "scan/standard_streams.h"
#include "version.h"

namespace {

constexpr const char* Description =
    "Tells what files really are, from their first 128 bytes and from their names' endings.\n"
    "Prints one line per file; --json prints one JSON object per line.";

// A job count as written by a person: decimal digits only, so that "0x10" or
// " 8" is refused rather than read as a number, and leading zeros dropped, so
// that "010" is ten and not read as octal.
const CLI::Validator Decimal(
    [](std::string& text) {
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return "not a decimal number: \"" + text + "\"";
      text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
      return std::string();
    },
    "", "decimal");

constexpr const char* Footer = R"(Examples:
  tarvolin-cli photo.jpg notes.txt        one line per file: header lines | extension text
  tarvolin-cli -b --mime-type photo.jpg   only the MIME type
  curl -s URL | tarvolin-cli -            what a download is, from its first bytes
  tarvolin-cli -r --summary ~/Downloads   how many files of each kind
  tarvolin-cli -r --csv DIR > survey.csv  a table for a spreadsheet
  tarvolin-cli -r --json --no-dump DIR    JSON Lines without the dumps
  find / -xdev -type f -print0 | tarvolin-cli -0 -f - --mismatch

Exit status:
  0  every path named a file that was analysed (with --mismatch: and none was a mismatch)
  1  a path named no file, an analysis failed, a directory or list could not be read,
     or the output could not be written
  2  usage error
  3  with --mismatch only: every file was analysed and at least one was a mismatch)";

// Failures first, since they leave any other answer incomplete.
// Threads that list directories ahead of a recursive scan: more bring no
// more speed, as the walk's one thread takes what they list.
constexpr unsigned MaxListingThreads = 4;

int ExitStatus(const tarvolin::scan::ScanTotals& totals, bool failed, bool mismatchOnly) {
  if (totals.Unanalyzed != 0 || failed) return 1;
  if (mismatchOnly && totals.Mismatches != 0) return 3;
  return 0;
}

int Run(int argc, char** argv) {
  using namespace tarvolin::scan;
  ReserveStandardDescriptors();
  Output output(stdout);

  CLI::App app(Description, "tarvolin-cli");
  app.set_version_flag("--version", "tarvolin-cli " TARVOLIN_VERSION);
  app.footer(Footer);
  PathSource::Settings paths;
  ScanSettings scan;
  bool json = false;
  bool longForm = false;
  bool csv = false;
  bool noDump = false;
  bool nul = false;
  std::string filesFrom;
  unsigned jobs = 0;

  app.add_option("PATH", paths.Arguments, "Files to analyse, in order (- for standard input)")
      ->allow_extra_args();
  app.add_flag("--json", json, "One JSON object per file (JSON Lines)");
  app.add_flag("-l,--long", longForm, "Both verdicts as blocks, and the dump under its ruler");
  app.add_flag("--csv", csv, "One CSV row per file, after a header row (RFC 4180, UTF-8)");
  app.add_flag("-b,--brief", scan.Style.Brief, "Lines without the path in front");
  app.add_flag("--mime-type", scan.Style.MimeType, "Print the MIME type instead of the verdicts");
  app.add_flag("--no-dump", noDump, "Leave the dump out (JSON: \"dump\": null)");
  app.add_flag("--summary", scan.Summary,
               "After the records, how many files got each verdict; alone, instead of them");
  app.add_flag("-r,--recursive", paths.Recursive,
               "Scan every regular file beneath a directory, depth first, by name");
  app.add_flag("-x,--one-file-system", paths.OneFileSystem,
               "Scan only the file system of each directory given to -r");
  app.add_flag("-L,--dereference", paths.FollowLinks,
               "With -r, follow symbolic links, entering no directory twice");
  app.add_option("-f,--files-from", filesFrom,
                 "Read the paths from FILE, one a line (- for standard input)")
      ->type_name("FILE");
  app.add_flag("-0,--null", nul, "Paths in the list are NUL-separated, and so are output records");
  app.add_option("-j,--jobs", jobs, "Analyses run in N workers (default: one per core)")
      ->type_name("N")
      ->transform(Decimal)
      ->check(CLI::Range(1U, 1024U));
  app.add_flag("--mismatch", scan.MismatchOnly,
               "Print only files whose header says they are something their ending does not fit "
               "(exit 3 when there are any)");
  std::string shard;
  const CLI::Option* shardOption =
      app.add_option("--shard", shard,
                     "Analyse only the paths of shard I of N (by a hash of each path), so that N "
                     "runs split a scan between them")
          ->type_name("I/N");
  bool magic = false;
  app.add_flag("--magic", magic,
               "Also ask libmagic what each file is, and judge names by the shared MIME database");
  bool readsData = false;
  try {
    app.parse(argc, argv);
    readsData = std::ranges::find(paths.Arguments, StandardInputPath) != paths.Arguments.end();
    if (json && longForm) throw CLI::ValidationError("--json and --long cannot be combined");
    if (csv && (json || longForm)) {
      throw CLI::ValidationError("--csv cannot be combined with --json or --long");
    }
    if ((scan.Style.Brief || scan.Style.MimeType) && (json || longForm || csv)) {
      throw CLI::ValidationError("--brief and --mime-type are for the line form");
    }
    if (scan.Summary && csv) throw CLI::ValidationError("--summary cannot be combined with --csv");
    if (paths.Arguments.empty() && filesFrom.empty()) {
      throw CLI::ValidationError("nothing to analyse: name a PATH or give --files-from");
    }
    if (shardOption->count() != 0) {
      paths.OnlyShard = ParseShard(shard);
      if (!paths.OnlyShard) {
        throw CLI::ValidationError("--shard: not I/N with 1 <= I <= N: \"" + shard + "\"");
      }
      if (readsData) {
        throw CLI::ValidationError("--shard splits paths; standard input's data (-) is no path");
      }
    }
    if (readsData && filesFrom == "-") {
      throw CLI::ValidationError(
          "standard input cannot be both the list of paths (-f -) and data (-)");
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
  const bool lineForm = !json && !longForm && !csv;
  const bool summaryAlone = scan.Summary && lineForm && !scan.Style.Brief && !scan.Style.MimeType;
  scan.Form = json           ? OutputForm::Json
              : longForm     ? OutputForm::Long
              : csv          ? OutputForm::Csv
              : summaryAlone ? OutputForm::Nothing
                             : OutputForm::Line;
  scan.Style.Dump = !noDump;
  scan.Jobs = jobs != 0 ? jobs : std::max(1U, std::thread::hardware_concurrency());
  // A recursive scan on several workers lists its directories ahead on
  // threads of their own, so that the walk keeps up with the workers.
  if (scan.Jobs > 1) paths.ListingThreads = std::min(scan.Jobs, MaxListingThreads);
  scan.Progress = !json && !csv && ::isatty(STDERR_FILENO) == 1;
  scan.ProgressSharesTerminal = ::isatty(STDOUT_FILENO) == 1;

  // Read before the scan starts, once, however often "-" is named.
  StandardInput data;
  if (readsData) {
    data = ReadStandardInput();
    scan.Data = &data;
  }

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
  return ExitStatus(totals, diagnostics.AnyError || output.Failed(), scan.MismatchOnly);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever a run cannot get (memory, a thread, a database the library
  // refuses) is said once and fails the run, never ends it in an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tarvolin-cli: %s\n", failure.what());
    return 1;
  }
}
