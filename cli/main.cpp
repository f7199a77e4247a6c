// tarvolin-cli: the analysis of the window, for scripts and batch scans.

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "common/sanitizers.h"
#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "model/model_version.h"
#include "model/network.h"
#include "scan/file_digest.h"
#include "scan/output.h"
#include "scan/path_source.h"
#include "scan/provenance.h"
#include "scan/report_page.h"
#include "scan/scan.h"
#include "scan/shard.h"
#include "scan/standard_input.h"
#include "scan/standard_streams.h"
#include "scan/survey_data.h"
#include "version.h"

namespace {

constexpr const char* Description =
    "Tells what files really are, from their first 128 bytes and from their names' endings.\n"
    "Prints one line per file; --json prints one JSON object per line.";

// A job count as written by a person: decimal digits only, so that "0x10" or
// " 8" is refused rather than read as a number, and leading zeros dropped, so
// that "010" is ten and not read as octal.
CLI::Validator Decimal() {
  return {[](std::string& text) {
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
              return "not a decimal number: \"" + text + "\"";
            text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
            return std::string();
          },
          "", "decimal"};
}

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

// Threads that list directories ahead of a recursive scan: more bring no
// more speed, as the walk's one thread takes what they list.
constexpr unsigned MaxListingThreads = 4;

// Failures first, since they leave any other answer incomplete.
int ExitStatus(const tarvolin::scan::ScanTotals& totals, bool failed, bool mismatchOnly) {
  if (totals.Unanalyzed != 0 || failed) return 1;
  if (mismatchOnly && totals.Mismatches != 0) return 3;
  return 0;
}

using namespace tarvolin::scan;

// CLI11 lists beside each option in --help the options it excludes; a usage
// error names the two when it matters, so the help keeps to each option's
// own words.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    std::string text = CLI::Formatter::make_option_opts(option);
    // The list of excluded options comes last.
    const std::size_t excludes = text.find(" " + get_label("Excludes") + ":");
    if (excludes != std::string::npos) text.erase(excludes);
    return text;
  }
};

// What the command line asks for, as parsed.
struct Request {
  PathSource::Settings Paths;
  ScanSettings Scan;
  bool Json = false;
  bool Long = false;
  bool Csv = false;
  bool NoDump = false;
  std::string Hash;
  std::string Report;
  std::string SurveyData;
  bool Surveys = false;
  bool Droid = false;
  bool Nul = false;
  bool Magic = false;
  bool Progress = false;
  bool NoProgress = false;
  bool Mime = false;
  bool NoPad = false;
  std::string FilesFrom;
  unsigned Jobs = 0;
  std::string Shard;
  const CLI::Option* ShardOption = nullptr;
};

void DefineOptions(CLI::App& app, Request& request) {
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", "tarvolin-cli " TARVOLIN_VERSION);
  app.footer(Footer);
  ScanSettings& scan = request.Scan;
  PathSource::Settings& paths = request.Paths;
  app.add_option("PATH", paths.Arguments, "Files to analyse, in order (- for standard input)")
      ->allow_extra_args();
  CLI::Option* json = app.add_flag("--json", request.Json, "One JSON object per file (JSON Lines)");
  CLI::Option* longForm = app.add_flag("-l,--long", request.Long,
                                       "Both verdicts as blocks, and the dump under its ruler");
  CLI::Option* csv = app.add_flag("--csv", request.Csv,
                                  "One CSV row per file, after a header row (RFC 4180, UTF-8)");
  CLI::Option* droid = app.add_flag(
      "--droid", request.Droid,
      "One CSV row per file and per member, in the column layout of archivists' format "
      "profiles (ID, PARENT_ID, URI, FILE_PATH, NAME, ..., MIME_TYPE, FORMAT_NAME)");
  CLI::Option* brief =
      app.add_flag("-b,--brief", scan.Style.Brief, "Lines without the path in front");
  CLI::Option* mimeType = app.add_flag("--mime-type", scan.Style.MimeType,
                                       "Print the MIME type instead of the verdicts");
  CLI::Option* mime = app.add_flag("-i,--mime", request.Mime,
                                   "Print the MIME type and charset, as \"type; charset=...\"");
  CLI::Option* mimeEncoding =
      app.add_flag("--mime-encoding", scan.Style.MimeEncoding,
                   "Print the charset of the content (us-ascii, utf-8, binary...)");
  CLI::Option* extension =
      app.add_flag("--extension", scan.Style.Extensions,
                   "Print the endings the file's type is known by, as \"jpg/jpeg\" (??? for none)");
  CLI::Option* separator =
      app.add_option("-F,--separator", scan.Style.Separator,
                     "Put SEP between the path and the rest of a line instead of \":\"")
          ->type_name("SEP");
  CLI::Option* keepGoing =
      app.add_flag("-k,--keep-going", scan.Style.AllTypes,
                   "After the type, every other type the judge weighed, in its order, each after "
                   "\"\\012- \"");
  CLI::Option* noPad = app.add_flag("-N,--no-pad", request.NoPad,
                                    "Lines are never padded to align; accepted for scripts");
  CLI::Option* print0 = app.add_flag("--print0", scan.Style.NulAfterPath,
                                     "A NUL after each path of the line form's output");
  app.add_flag("--no-dump", request.NoDump, "Leave the dump out (JSON: \"dump\": null)");
  CLI::Option* summary =
      app.add_flag("--summary", scan.Summary,
                   "After the records, how many files got each verdict; alone, instead of them");
  app.add_flag("-r,--recursive", paths.Recursive,
               "Scan every regular file beneath a directory, depth first, by name");
  app.add_flag("-x,--one-file-system", paths.OneFileSystem,
               "Scan only the file system of each directory given to -r");
  app.add_flag("-L,--dereference", paths.FollowLinks,
               "With -r, follow symbolic links, entering no directory twice");
  app.add_option("-f,--files-from", request.FilesFrom,
                 "Read the paths from FILE, one a line (- for standard input)")
      ->type_name("FILE");
  app.add_flag("-0,--null", request.Nul,
               "Paths in the list are NUL-separated, and so are output records");
  app.add_option("-j,--jobs", request.Jobs, "Analyses run in N workers (default: one per core)")
      ->type_name("N")
      ->transform(Decimal())
      ->check(CLI::Range(1U, 1024U));
  app.add_flag("--mismatch", scan.MismatchOnly,
               "Print only files whose name misfits what a sure witness says they are "
               "(exit 3 when there are any)");
  request.ShardOption =
      app.add_option("--shard", request.Shard,
                     "Analyse only the paths of shard I of N (by a hash of each path), so that N "
                     "runs split a scan between them")
          ->type_name("I/N");
  app.add_flag(
      "-z,--uncompress", scan.Containers.Uncompress,
      "Look inside gzip, bzip2, xz, zstd, lzip, lz4 and lzma files: the type says what the "
      "start of the content is (JSON: \"inner\")");
  app.add_flag("--members", scan.Containers.Members,
               "After each ZIP, tar (plain or compressed), 7z or cab, a record for each of its "
               "members, as ARCHIVE#member, nested archives three deep");
  app.add_option("--hash", request.Hash,
                 "Read each file to its end for its digest: md5, sha1, sha256 or xxh128 "
                 "(JSON: \"hash\")")
      ->type_name("ALG")
      ->check(CLI::IsMember({"md5", "sha1", "sha256", "xxh128"}));
  app.add_option("--survey-data", request.SurveyData,
                 "Write what --report counts to FILE as text, for --surveys to merge")
      ->type_name("FILE");
  app.add_flag("--surveys", request.Surveys,
               "The PATHs are files --survey-data wrote: merge them into one --report, scanning "
               "nothing");
  app.add_option("--report", request.Report,
                 "Write a survey of the scan to FILE as one HTML page: types, groups, sizes, "
                 "ages, mismatches, failures, containers, duplicates (with --hash)")
      ->type_name("FILE.html");
  app.add_flag("--magic", request.Magic,
               "Also ask libmagic what each file is, and judge names by the shared MIME database");
  app.add_flag("--deep", scan.Deep,
               "Also ask the learned content model where the rules leave a file's type open "
               "or weak (JSON: \"deep\"); always asked for standard input");
  CLI::Option* progress =
      app.add_flag("--progress", request.Progress,
                   "Show the progress line on standard error even when it is no terminal");
  app.add_flag("--no-progress", request.NoProgress,
               "Show no progress line, even when standard error is a terminal")
      ->excludes(progress);

  // One form of records at a time; the line form's styles are its own, and
  // a summary has no row of its own in a CSV table.
  longForm->excludes(json);
  csv->excludes(json)->excludes(longForm);
  droid->excludes(json)->excludes(longForm)->excludes(csv);
  for (CLI::Option* style : {brief, mimeType, mime, extension, separator, noPad, print0, keepGoing})
    style->excludes(json)->excludes(longForm)->excludes(csv)->excludes(droid);
  // One answer a line.
  for (CLI::Option* type : {mimeType, mime, mimeEncoding}) extension->excludes(type);
  summary->excludes(csv)->excludes(droid);
}

// The checks of what the options say together beyond their exclusions.
void CheckRequest(Request& request, bool readsData) {
  PathSource::Settings& paths = request.Paths;
  if (paths.Arguments.empty() && request.FilesFrom.empty()) {
    throw CLI::ValidationError("nothing to analyse: name a PATH or give --files-from");
  }
  if (request.Surveys && (request.Report.empty() || !request.FilesFrom.empty() || readsData)) {
    throw CLI::ValidationError("--surveys merges the files PATH names into --report FILE.html");
  }
  if (request.ShardOption->count() != 0) {
    paths.OnlyShard = ParseShard(request.Shard);
    if (!paths.OnlyShard) {
      throw CLI::ValidationError("--shard: not I/N with 1 <= I <= N: \"" + request.Shard + "\"");
    }
    if (readsData) {
      throw CLI::ValidationError("--shard splits paths; standard input's data (-) is no path");
    }
  }
  if (readsData && request.FilesFrom == "-") {
    throw CLI::ValidationError(
        "standard input cannot be both the list of paths (-f -) and data (-)");
  }
}

// The scan's settings from the options: the form, the record ends, the
// workers and the progress line.
void SettleScan(Request& request) {
  ScanSettings& scan = request.Scan;
  if (!request.FilesFrom.empty()) request.Paths.FilesFrom = request.FilesFrom;
  if (request.Nul) {
    request.Paths.ListDelimiter = '\0';
    scan.RecordEnd = '\0';
  }
  if (request.Mime) scan.Style.MimeType = scan.Style.MimeEncoding = true;
  // The charset costs a read past the head, so only a run that prints it
  // finds it.
  scan.Charset = scan.Style.MimeEncoding;
  const bool lineForm = !request.Json && !request.Long && !request.Csv && !request.Droid;
  const bool typeOnly = scan.Style.MimeType || scan.Style.MimeEncoding || scan.Style.Extensions;
  // A summary or a report alone, with no form asked for, stands for the
  // records.
  const bool summaryAlone =
      (scan.Summary || !request.Report.empty()) && lineForm && !scan.Style.Brief && !typeOnly;
  scan.Survey = !request.Report.empty() || !request.SurveyData.empty();
  scan.Form = request.Json    ? OutputForm::Json
              : request.Long  ? OutputForm::Long
              : request.Csv   ? OutputForm::Csv
              : request.Droid ? OutputForm::Droid
              : summaryAlone  ? OutputForm::Nothing
                              : OutputForm::Line;
  scan.Style.Dump = !request.NoDump;
  if (!request.Hash.empty()) scan.Style.Hash = *HashAlgorithmNamed(request.Hash);
  scan.Jobs = request.Jobs != 0 ? request.Jobs : std::max(1U, std::thread::hardware_concurrency());
  // A recursive scan on several workers lists its directories ahead on
  // threads of their own, so that the walk keeps up with the workers.
  if (scan.Jobs > 1) request.Paths.ListingThreads = std::min(scan.Jobs, MaxListingThreads);
  // Whatever the form: the records may go to a file or a pipe while the
  // terminal watches.
  scan.Progress = request.Progress || (!request.NoProgress && ::isatty(STDERR_FILENO) == 1);
  scan.ProgressSharesTerminal = ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  std::array<char, 32> text{};
  if (gmtime_r(&now, &parts) == nullptr ||
      std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts) == 0)
    return {};
  return text.data();
}

// What the scan is made with, for the JSON stream's first record and the
// report; libmagic's version where the run asks it.
Provenance ProvenanceOf(int argc, char** argv, bool magic, bool model) {
  Provenance provenance;
  provenance.Program = "tarvolin-cli";
  provenance.Version = TARVOLIN_VERSION;
  provenance.Versions.emplace_back("shared_mime_database", MimeDatabaseVersion());
  if (magic) provenance.Versions.emplace_back("libmagic", tarvolin::magic::LibmagicVersion());
  if (model)
    provenance.Versions.emplace_back("content_model", std::string(tarvolin::model::ModelVersion()));
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
  provenance.Arguments.assign(argv, argv + argc);
  provenance.Started = UtcNow();
  std::array<char, 256> host{};
  if (::gethostname(host.data(), host.size() - 1) == 0) provenance.Host = host.data();
  return provenance;
}

int Run(int argc, char** argv) {
  ReserveStandardDescriptors();
  Output output(stdout);
  output.EndAtRecordBoundaryOnSignals();

  CLI::App app(Description, "tarvolin-cli");
  Request request;
  DefineOptions(app, request);
  bool readsData = false;
  try {
    app.parse(argc, argv);
    readsData = std::ranges::find(request.Paths.Arguments, StandardInputPath) !=
                request.Paths.Arguments.end();
    CheckRequest(request, readsData);
  } catch (const CLI::ParseError& error) {
    // --help and --version print through Output, so that a failed write of
    // them fails the run too.
    std::ostringstream printed;
    const int status = app.exit(error, printed);
    if (status != 0) return 2;
    return output.Write(printed.str()) && output.Flush() ? 0 : 1;
  }
  SettleScan(request);
  ScanSettings& scan = request.Scan;

  // Read before the scan starts, once, however often "-" is named.
  StandardInput data;
  if (readsData) {
    data = ReadStandardInput();
    scan.Data = &data;
  }

  Diagnostics diagnostics;
  // Without the shared MIME database a record's type loses what the
  // database adds (a container's mismatch, the type of a name): said once,
  // and the scan goes on.
  if (!tarvolin::magic::MimeDatabase::HasFiles(tarvolin::magic::MimeDatabase::DataDirectories())) {
    diagnostics.Hint(
        "no shared MIME database in the XDG data directories (install shared-mime-info): types "
        "come from the content alone");
  }
  if (request.Magic) {
    try {
      // Each worker loads its own handle; this first one tells at once, and
      // once, when the library or its database is missing.
      tarvolin::magic::MagicLibrary probe;
    } catch (const tarvolin::magic::MagicFailure& failure) {
      diagnostics.Error(failure.what());
      return 1;
    }
    scan.Magic = &tarvolin::magic::MimeDatabase::System();
    scan.Style.Magic = true;
    // Lines of types alone print neither libmagic's description nor the
    // verdict's; a survey counts descriptions.
    const bool typesOnly = scan.Style.MimeType || scan.Style.MimeEncoding || scan.Style.Extensions;
    scan.MagicTypeOnly =
        scan.Form == OutputForm::Line && typesOnly && !scan.Summary && !scan.Survey;
  }
  if (scan.Deep) {
    // The model's weights and OpenBLAS, loaded once for every worker: told
    // at once when either is missing.
    std::string failure;
    if (tarvolin::model::Network::Shared(failure) == nullptr) {
      diagnostics.Error(failure);
      return 1;
    }
    scan.Style.Deep = true;
  }
  // The report's file is opened before the scan, so that a path it cannot
  // be written to fails the run before any file is read.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> report(nullptr, &std::fclose);
  if (!request.Report.empty()) {
    report.reset(std::fopen(request.Report.c_str(), "we"));
    if (!report) {
      diagnostics.Error(request.Report + ": " + std::strerror(errno));
      return 1;
    }
  }
  // Standard input's data is always put to the model; files only with --deep.
  Provenance provenance = ProvenanceOf(argc, argv, request.Magic, scan.Deep || readsData);
  // A JSON stream begins with what made it, which those who keep it need
  // and those who want the files' records alone skip by its key.
  if (scan.Form == OutputForm::Json) {
    std::string first;
    AppendProvenanceJson(first, provenance);
    first += '\n';
    output.Write(first);
  }
  ScanTotals totals;
  if (request.Surveys) {
    // The surveys of the parts of one scan, merged: nothing is scanned.
    for (const std::string& path : request.Paths.Arguments) {
      std::ifstream part(path, std::ios::binary);
      std::string problem = "cannot be read";
      if (!part || !AddSurveyData(part, totals.Surveyed, problem)) {
        problem.insert(0, ": ").insert(0, path);
        diagnostics.Error(problem);
      }
    }
    totals.Surveyed.Settle();
  } else {
    PathSource source(std::move(request.Paths), diagnostics);
    totals = Scan(source, scan, diagnostics, output);
  }
  if (!request.SurveyData.empty()) {
    std::ofstream written(request.SurveyData, std::ios::binary | std::ios::trunc);
    written << SurveyData(totals.Surveyed);
    if (!written.flush())
      diagnostics.Error(request.SurveyData + ": the survey could not be written");
  }
  if (report) {
    provenance.Ended = UtcNow();
    const std::string page = ReportPage(totals.Surveyed, provenance);
    const bool written = std::fwrite(page.data(), 1, page.size(), report.get()) == page.size();
    if (std::fclose(report.release()) != 0 || !written)
      diagnostics.Error(request.Report + ": the report could not be written whole");
  }
  return ExitStatus(totals, diagnostics.AnyError || output.Failed(), scan.MismatchOnly);
}

// Keeps the virtual size near what the program uses, so that a limit on the
// address space (ulimit -v) leaves room for the scan. By default glibc gives
// every thread that allocates an arena of its own, reserving 64 MiB of
// address space each, and every thread an 8 MiB stack: 15 workers reserve
// over a gigabyte for the few megabytes they use. Workers allocate next to
// nothing once their buffers have grown, so the one arena of the main thread
// serves them as fast (measured with 15 workers, with and without --magic;
// MALLOC_ARENA_MAX, when set, still decides), and the analysis needs a few
// kilobytes of stack (more under the address sanitizer, whose frames are
// larger).
constexpr std::size_t StackBytes = (tarvolin::UnderAddressSanitizer ? 4 : 1) << 20;

void KeepVirtualSizeNearUse() {
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) ::mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  if (::pthread_attr_setstacksize(&attributes, StackBytes) == 0)
    (void)::pthread_setattr_default_np(&attributes);
  ::pthread_attr_destroy(&attributes);
}

// Whether the main thread's stack may grow to Bytes: the soft limit on
// stacks allows it.
bool MainStackHolds(std::size_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= bytes;
}

// A walk holds each directory open while files of it are in flight, which
// can be thousands at once: the soft limit on descriptors is raised to the
// hard one, as any program may.
void AllowDescriptorsUpToTheHardLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  KeepVirtualSizeNearUse();
  AllowDescriptorsUpToTheHardLimit();
  // Whatever a run cannot get (memory, a thread, a database the library
  // refuses) is said once and fails the run, never ends it in an abort.
  const auto run = [&]() noexcept {
    try {
      return Run(argc, argv);
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "tarvolin-cli: %s\n", std::strerror(ENOMEM));
      return 1;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "tarvolin-cli: %s\n", failure.what());
      return 1;
    }
  };
  // The run needs the stack every worker has. The main thread's is as large
  // as the limit on stacks says (ulimit -s), and one of a few KiB is too
  // small for libmagic's rules: then the run goes on a thread of its own
  // (or, where no thread can be had, stays). Otherwise it stays on the main
  // thread, so that a run of one worker is a program of one thread, whose
  // reads and closes the kernel serves without taking a reference on each
  // descriptor, as it must for a table that threads share.
  if (MainStackHolds(StackBytes)) return run();
  int status = 1;
  try {
    std::thread([&] { status = run(); }).join();
  } catch (const std::system_error&) {
    status = run();
  }
  return status;
}
