#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysis/analysis_view.h"
#include "common/sanitizers.h"
#include "scan/analyzer.h"
#include "scan/escape.h"
#include "scan/json_record.h"
#include "scan/line_record.h"
#include "scan/long_record.h"
#include "scan/path_source.h"
#include "scan/scan.h"
#include "tests/scan_to_text.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace tarvolin::scan {
namespace {

namespace fs = std::filesystem;

TEST(Escape, JsonWritesControlCharactersAsUnicodeEscapes) {
  std::string out;
  AppendJsonString(out, "a\"b\\c\x01\x1B\x7F\xC2\x9D\xC3\xA9");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u0001\\u001b\\u007f\\u009d\xC3\xA9\"");
}

TEST(Escape, InvalidUtf8BecomesTheReplacementCharacter) {
  EXPECT_EQ(ValidUtf8("caf\xE9.txt"), "caf\xEF\xBF\xBD.txt");
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong "/"
  EXPECT_EQ(ValidUtf8("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

TEST(Escape, ATerminalNeverSeesAnEscapeSequence) {
  EXPECT_EQ(TerminalSafe("\x1B[31mred\n"), "\\x1b[31mred\\x0a");
  EXPECT_EQ(TerminalSafe("\xC2\x9B"
                         "2J"),
            "\\xc2\\x9b2J");  // the C1 control sequence introducer
  EXPECT_EQ(TerminalSafe("caf\xE9"), "caf\\xe9");
  EXPECT_EQ(TerminalSafe("\xC3\xA9"), "\xC3\xA9");
}

// Escaped with \xNN for each byte and \\ for a backslash, every name gives
// its own line, and reading the escapes back gives the name again.
TEST(Escape, TheLineFormDecodesBackToTheName) {
  const auto decoded = [](const std::string& shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != '\\') {
        bytes += shown[i];
      } else if (shown[++i] == '\\') {
        bytes += '\\';
      } else {
        bytes += static_cast<char>(std::stoi(shown.substr(i + 1, 2), nullptr, 16));
        i += 2;
      }
    }
    return bytes;
  };
  struct Case {
    const char* Name;
    std::string Path;
    std::string Shown;
  };
  const Case cases[] = {
      {"a name holding a newline", "new\nline.txt", "new\\x0aline.txt"},
      {"a name spelling out the escape of a newline", "new\\x0aline.txt", "new\\\\x0aline.txt"},
      {"a right-to-left override", "invoice\xE2\x80\xAEtxt.exe", "invoice\\xe2\\x80\\xaetxt.exe"},
      {"a left-to-right isolate", "a\xE2\x81\xA6-", "a\\xe2\\x81\\xa6-"},
      {"the character after the isolates is shown", "a\xE2\x81\xAA-", "a\xE2\x81\xAA-"},
      {"a C1 control in UTF-8", "a\xC2\x85", "a\\xc2\\x85"},
      {"a raw byte of the same value", "a\x85", "a\\x85"},
      {"a Windows path", "C:\\Temp\\x.txt", "C:\\\\Temp\\\\x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TerminalSafe(c.Path), c.Shown);
    EXPECT_EQ(decoded(c.Shown), c.Path);
  }
}

TEST(Escape, JsonEscapesTheBidirectionalControls) {
  std::string out;
  AppendJsonString(out, "a\xE2\x80\xAE\xE2\x81\xA9\xE2\x80\xA9-");
  EXPECT_EQ(out, "\"a\\u202e\\u2069\xE2\x80\xA9-\"");
}

// Windows-1252 text is written eight plain bytes at a time: every byte, at
// every place in a word of eight and filling one, gives what it gives alone.
TEST(Escape, EightBytesAtOnceGiveWhatEachByteGivesAlone) {
  using Append = void (*)(std::string&, std::string_view);
  const std::pair<const char*, Append> writers[] = {{"json",
                                                     [](std::string& out, std::string_view bytes) {
                                                       std::string quoted;
                                                       AppendJsonWindows1252(quoted, bytes);
                                                       out += quoted.substr(1, quoted.size() - 2);
                                                     }},
                                                    {"json of utf-8",
                                                     [](std::string& out, std::string_view bytes) {
                                                       std::string quoted;
                                                       AppendJsonString(quoted, bytes);
                                                       out += quoted.substr(1, quoted.size() - 2);
                                                     }},
                                                    {"terminal", AppendTerminalWindows1252},
                                                    {"cells", AppendTerminalCells}};
  for (const auto& [name, append] : writers) {
    SCOPED_TRACE(name);
    for (unsigned b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at <= 8; ++at) {
        std::string text = "plain text, ok:)" + std::string(at, '~');
        text[at] = static_cast<char>(b);
        if (at == 8) text.assign(16, static_cast<char>(b));
        std::string whole;
        append(whole, text);
        std::string alone;
        for (char c : text) append(alone, std::string_view(&c, 1));
        ASSERT_EQ(whole, alone) << "byte " << b << " at " << at;
      }
    }
  }
}

// ASCII is skipped eight bytes at a time: a byte that is not UTF-8 is found
// at every place, before, in and after a word of eight.
TEST(Escape, ABadByteIsFoundWhereverItStands) {
  EXPECT_TRUE(IsValidUtf8(std::string(20, 'a') + "\xC3\xA9" + std::string(9, 'b')));
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text[at] = '\xFF';
    EXPECT_FALSE(IsValidUtf8(text)) << "at " << at;
  }
}

TEST(Escape, Base64FollowsTheStandardAlphabetAndPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFE\xFD", "//79"},
      {std::string("\0\xFB", 2), "APs="},
  };
  for (const auto& [bytes, encoded] : cases) {
    std::string out;
    AppendBase64(out, bytes);
    EXPECT_EQ(out, encoded) << bytes;
  }
}

// A record writes the dump straight from the sample's bytes: the same JSON
// as the rows the analysis makes of them, for every byte in every column.
TEST(Report, TheDumpIsWrittenFromTheBytesAsItsRowsRead) {
  std::string ascending(DumpedBytes, '\0');
  std::string descending(DumpedBytes, '\0');
  for (std::size_t i = 0; i < DumpedBytes; ++i) {
    ascending[i] = static_cast<char>(i);
    descending[i] = static_cast<char>(255 - i);
  }
  std::string shifted = ascending;
  for (char& c : shifted) c = static_cast<char>(c + 64);
  const std::string samples[] = {ascending,
                                 descending,
                                 shifted,
                                 std::string(DumpedBytes, '"'),
                                 std::string(DumpedBytes, '\\'),
                                 std::string(DumpedBytes, '\0')};
  for (const std::string& sample : samples) {
    RecordingView view;
    view.ShowDumpOf(sample, HexTextOf(sample));
    FileReport fromBytes;
    fromBytes.Path = "f";
    fromBytes.Dump.ShowSample(sample);
    FileReport fromRows;
    fromRows.Path = "f";
    for (const std::string& row : view.DumpRows) fromRows.Dump.push_back(row);
    std::string expected;
    AppendJson(expected, fromRows);
    std::string written;
    AppendJson(written, fromBytes);
    ASSERT_EQ(written, expected) << HexTextOf(sample);
    // Asked for as rows, the bytes give the analysis's rows.
    EXPECT_TRUE(std::equal(fromBytes.Dump.begin(), fromBytes.Dump.end(), view.DumpRows.begin(),
                           view.DumpRows.end()));
  }
}

TEST(Report, JsonKeepsItsContract) {
  FileReport report;
  report.Path = "/t/caf\xE9";
  report.Header = {"Line with \x01 and \xE9"};
  report.Extension = "Unknown";
  report.Dump = {"00: 41"};
  report.Fail("Permission denied");
  std::string out;
  AppendJson(out, report);
  EXPECT_EQ(out,
            "{\"path\": \"/t/caf\xEF\xBF\xBD\", \"path_base64\": \"L3QvY2Fm6Q==\", "
            "\"size\": null, \"mtime\": null, \"header\": [\"Line with \\u0001 and \xC3\xA9\"], "
            "\"extension\": \"Unknown\", \"dump\": [\"00: 41\"], \"error\": \"Permission denied\", "
            "\"id\": null, \"weak\": false, \"mime\": null, \"mismatch\": false, "
            "\"type\": null, \"basis\": null}");
  // An analysed file has its type, and a mismatch says which evidence made it.
  report.End = Outcome::Analysed;
  report.Type.Mime = "image/png";
  report.Type.Description = "PNG \"image\"";
  report.Type.Basis = verdict::Witness::Content;
  report.Type.Sure = verdict::Confidence::Likely;
  report.Type.Mismatch = true;
  report.Type.MismatchBy = verdict::Witness::Magic;
  out.clear();
  AppendJson(out, report);
  EXPECT_NE(out.find("\"error\": null, \"id\": null, \"weak\": false, \"mime\": null, "
                     "\"mismatch\": true, \"type\": {\"mime\": \"image/png\", \"description\": "
                     "\"PNG \\\"image\\\"\", \"basis\": \"content\", \"confidence\": \"likely\"}, "
                     "\"basis\": \"magic\"}"),
            std::string::npos)
      << out;
}

TEST(Report, JsonSaysWhetherTheVerdictIsWeakEvidence) {
  const Format strong{"zip", "application/zip", "zip"};
  const Format weak{"iff", "image/x-ilbm", "iff", Evidence::Weak};
  for (const Format* format : {&strong, &weak}) {
    SCOPED_TRACE(format->Id);
    FileReport report;
    report.HeaderFormat = format;
    std::string out;
    AppendJson(out, report);
    const std::string expected = "\"id\": \"" + std::string(format->Id) +
                                 "\", \"weak\": " + (format == &weak ? "true" : "false") +
                                 ", \"mime\": ";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
  }
}

// Only a path that is not UTF-8 gets its exact bytes as well, so two such
// paths never read alike.
TEST(Report, JsonGivesTheExactBytesOfAPathThatIsNotUtf8) {
  struct Case {
    std::string Path;
    std::string Start;
  };
  const Case cases[] = {
      {"bad\xFF", "{\"path\": \"bad\xEF\xBF\xBD\", \"path_base64\": \"YmFk/w==\", \"size\""},
      {"bad\xFE", "{\"path\": \"bad\xEF\xBF\xBD\", \"path_base64\": \"YmFk/g==\", \"size\""},
      {"caf\xC3\xA9", "{\"path\": \"caf\xC3\xA9\", \"size\""},
      {"plain", "{\"path\": \"plain\", \"size\""},
  };
  for (const Case& c : cases) {
    FileReport report;
    report.Path = c.Path;
    std::string out;
    AppendJson(out, report);
    EXPECT_EQ(out.substr(0, c.Start.size()), c.Start) << out;
  }
}

TEST(Report, TheLineFormEscapesWhatAFileCouldSendToATerminal) {
  FileReport report;
  report.Path = "evil\x1B]0;title\x07.txt";
  report.Header = {"Version= \x1B[2J", "second"};
  report.Extension = "Unknown";
  std::string out;
  AppendLine(out, report);
  EXPECT_EQ(out, "evil\\x1b]0;title\\x07.txt: Version= \\x1b[2J; second | Unknown");
}

class ScanTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ + "/b/inner");
    fs::create_directories(root_ + "/a");
    Write("/a/2", "two");
    Write("/a/10", "ten");
    Write("/b/inner/z", "zed");
    Write("/B", "upper");
    Write("/c", "sea");
    fs::create_directory_symlink(root_ + "/b", root_ + "/a/link-to-b");
    fs::create_symlink(root_ + "/c", root_ + "/a/link-to-c");
    ::mkfifo((root_ + "/pipe").c_str(), 0600);
  }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(root_ + name, std::ios::binary) << content;
  }

  std::vector<std::string> Walk(PathSource::Settings settings) {
    Diagnostics diagnostics;
    PathSource source(std::move(settings), diagnostics);
    std::vector<std::string> paths;
    std::string path;
    while (source.Next(path)) paths.push_back(path.substr(root_.size()));
    return paths;
  }

  const testing::ScratchDirectory scratch_;
  const std::string root_ = scratch_.Path();
};

TEST_F(ScanTree, RecursionIsDepthFirstInByteOrderAndFollowsNoLink) {
  PathSource::Settings settings;
  settings.Arguments = {root_};
  settings.Recursive = true;
  EXPECT_EQ(Walk(settings), (std::vector<std::string>{"/B", "/a/10", "/a/2", "/b/inner/z", "/c"}));
}

TEST_F(ScanTree, FollowingLinksEntersNoDirectoryTwiceSoALoopEnds) {
  fs::create_directory_symlink(root_, root_ + "/b/inner/loop");
  fs::create_directory_symlink(root_ + "/a", root_ + "/b/to-a");
  fs::create_symlink(root_ + "/nowhere", root_ + "/a/dangling");
  fs::create_symlink(root_ + "/a/self", root_ + "/a/self");
  fs::create_directory_symlink("/proc", root_ + "/b/proc");  // where a read can consume
  PathSource::Settings settings;
  settings.Arguments = {root_};
  settings.Recursive = true;
  settings.FollowLinks = true;
  // b is met first through a/link-to-b, so it is not entered again under
  // its own name; the loop back to the root and b/to-a lead nowhere new, and
  // a link into a pseudo file system is not followed into it.
  EXPECT_EQ(Walk(settings), (std::vector<std::string>{"/B", "/a/10", "/a/2", "/a/link-to-b/inner/z",
                                                      "/a/link-to-c", "/c"}));
}

TEST_F(ScanTree, AGivenLinkIsTakenThroughEvenWithoutFollowingLinks) {
  PathSource::Settings settings;
  settings.Arguments = {root_ + "/a/link-to-b", root_ + "/a/link-to-c"};
  settings.Recursive = true;
  EXPECT_EQ(Walk(settings), (std::vector<std::string>{"/a/link-to-b/inner/z", "/a/link-to-c"}));
}

TEST_F(ScanTree, OnlyTheArgumentMinusIsStandardInputAndAListLineMinusIsAFile) {
  // A directory named "-" is not scanned for the argument "-", but a list
  // line "-" names it.
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  fs::create_directory("-");
  Write("/-/x", "x");
  Write("/list", "-\n");
  PathSource::Settings settings;
  settings.Arguments = {"-"};
  settings.FilesFrom = root_ + "/list";
  settings.Recursive = true;
  Diagnostics diagnostics;
  PathSource source(std::move(settings), diagnostics);
  std::vector<std::string> paths;
  std::string path;
  while (source.Next(path)) paths.push_back(path);
  fs::current_path(before);
  EXPECT_EQ(paths, (std::vector<std::string>{"-", "./-/x"}));
}

TEST_F(ScanTree, AListFileGivesItsPathsInOrderNulSeparatedWithMinusZero) {
  using namespace std::string_literals;
  Write("/list", root_ + "/c\0"s + root_ + "/a\n2\0\0"s + root_ + "/B\0"s);
  PathSource::Settings settings;
  settings.FilesFrom = root_ + "/list";
  settings.ListDelimiter = '\0';
  EXPECT_EQ(Walk(settings), (std::vector<std::string>{"/c", "/a\n2", "/B"}));
}

// A list is read a buffer at a time: paths of every length, so that the
// buffer's ends fall at every place of a path, still come whole.
TEST_F(ScanTree, APathAcrossTheEndOfAReadComesWhole) {
  for (const char delimiter : {'\n', '\0'}) {
    SCOPED_TRACE(static_cast<int>(delimiter));
    std::string list;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 6000; ++i) {
      expected.push_back("/" + std::to_string(i) + std::string(i % 97, 'p'));
      list += root_ + expected.back() + delimiter;
    }
    Write("/list", list);
    PathSource::Settings settings;
    settings.FilesFrom = root_ + "/list";
    settings.ListDelimiter = delimiter;
    EXPECT_EQ(Walk(settings), expected);
  }
}

// Bad entries are told and skipped, and the list goes on after them; an
// entry longer than a path can be is not held whole.
TEST_F(ScanTree, ABadListEntryIsSkippedAndTheListGoesOn) {
  using namespace std::string_literals;
  Write("/list",
        root_ + "/c\n"s + root_ + "/a/2\0junk\n"s + std::string(200000, 'x') + "\n" + root_ + "/B");
  PathSource::Settings settings;
  settings.FilesFrom = root_ + "/list";
  Diagnostics diagnostics;
  PathSource source(std::move(settings), diagnostics);
  std::vector<std::string> paths;
  std::string path;
  while (source.Next(path)) {
    EXPECT_LT(path.capacity(), 8192u);
    paths.push_back(path.substr(root_.size()));
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/c", "/B"}));
  EXPECT_TRUE(diagnostics.AnyError);
}

TEST_F(ScanTree, APathOfTheLongestLengthIsStillGiven) {
  const std::string longest = "/" + std::string(PATH_MAX - 2, 'y');
  Write("/list", longest + "\n" + longest + "y\n");
  PathSource::Settings settings;
  settings.FilesFrom = root_ + "/list";
  Diagnostics diagnostics;
  PathSource source(std::move(settings), diagnostics);
  std::string path;
  ASSERT_TRUE(source.Next(path));
  EXPECT_EQ(path, longest);
  EXPECT_FALSE(source.Next(path));
  EXPECT_TRUE(diagnostics.AnyError);
}

// More paths than the batches a scan keeps in flight, so that every batch is
// refilled many times over, and more workers than it ever starts.
// A tree of many small directories, nested, with files, links, an empty
// directory and names that sort apart from their paths (the directory "d0"
// before "d0-x" and "d0.y", whose paths sort before "d0/").
void MakeManyDirectories(const std::string& root) {
  for (int i = 0; i < 30; ++i) {
    const std::string top = root + "/many/d" + std::to_string(i % 10) +
                            (i < 10   ? ""
                             : i < 20 ? "-x"
                                      : ".y");
    for (int j = 0; j < 4; ++j) {
      const std::string below = top + "/s" + std::to_string(j) + "/t" + std::to_string(i % 3);
      fs::create_directories(below);
      std::ofstream(below + "/f" + std::to_string(j), std::ios::binary) << "GIF89a" << i << j;
      std::ofstream(top + "/s" + std::to_string(j) + "/g", std::ios::binary) << "PK\x03\x04";
    }
    fs::create_directory_symlink(top + "/s0", top + "/s9-link");
  }
  fs::create_directories(root + "/many/empty");
}

// The directories listed ahead on threads give the walk of one thread, in
// every mode, with the same messages.
TEST_F(ScanTree, ListingAheadGivesWhatOneThreadListsInTheSameOrder) {
  MakeManyDirectories(root_);
  fs::create_directory_symlink(root_ + "/many", root_ + "/many/d3/loop");
  struct Case {
    const char* Name;
    bool FollowLinks;
    bool OneFileSystem;
  };
  const Case cases[] = {
      {"links left out", false, false},
      {"links followed", true, false},
      {"one file system", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> walks[2];
    std::vector<std::string> told[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
      PathSource::Settings settings;
      settings.Arguments = {root_ + "/many", root_ + "/a"};
      settings.Recursive = true;
      settings.FollowLinks = c.FollowLinks;
      settings.OneFileSystem = c.OneFileSystem;
      settings.ListingThreads = ahead == 0 ? 0 : 4;
      Diagnostics diagnostics;
      diagnostics.Tell = [&](const std::string& message) { told[ahead].push_back(message); };
      PathSource source(std::move(settings), diagnostics);
      std::string path;
      while (source.Next(path)) walks[ahead].push_back(path);
    }
    EXPECT_GE(walks[0].size(), 240U);
    EXPECT_EQ(walks[1], walks[0]);
    EXPECT_EQ(told[1], told[0]);
  }
}

// A recursive scan on many workers opens each file from its directory, copied
// into each worker's own descriptor table, and prints what one worker prints.
TEST_F(ScanTree, ARecursiveScanOnManyWorkersPrintsWhatOneWorkerPrints) {
  MakeManyDirectories(root_);
  const auto printed = [&](unsigned jobs) {
    PathSource::Settings settings;
    settings.Arguments = {root_ + "/many"};
    settings.Recursive = true;
    settings.ListingThreads = jobs > 1 ? 4 : 0;
    Diagnostics diagnostics;
    PathSource source(std::move(settings), diagnostics);
    ScanSettings scan;
    scan.Form = OutputForm::Json;
    scan.Jobs = jobs;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    Output output(out);
    const ScanTotals totals = Scan(source, scan, diagnostics, output);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    EXPECT_EQ(totals.Unanalyzed, 0U);
    return text;
  };
  const std::string one = printed(1);
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 240);
  EXPECT_NE(one.find("Graphics Interchange Format"), std::string::npos);
  EXPECT_EQ(printed(8), one);
}

TEST_F(ScanTree, ManyWorkersPrintExactlyWhatOneWorkerPrints) {
  auto name = [](int i) { return "/f" + std::to_string(i) + (i % 3 == 0 ? ".zip" : ".txt"); };
  for (int i = 0; i < 1000; ++i) {
    Write(name(i), i % 2 == 0 ? std::string("PK\x03\x04\x14", 5) : "plain text\r\n");
  }
  std::ofstream list(root_ + "/list");
  for (int pass = 0; pass < 12; ++pass) {
    for (int i = 0; i < 1000; ++i) {
      list << root_ << name((i * 7 + pass) % 1000) << '\n';
      if (i % 100 == 0) list << root_ << "/missing" << i << '\n';
    }
  }
  list.close();
  const std::string one = ScanToText(root_ + "/list", 1);
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 12 * 1010);
  EXPECT_EQ(ScanToText(root_ + "/list", 8), one);
  EXPECT_EQ(ScanToText(root_ + "/list", 1024), one);
}

// The sanitizers keep memory of their own for every thread and every freed
// block, which would swamp what a scan holds.
constexpr bool SanitizerBuild = UnderThreadSanitizer || UnderAddressSanitizer;

// The largest resident size, in KiB, of a child process that scans the list
// File with Jobs workers into /dev/null.
long PeakKilobytesOfScan(const std::string& file, unsigned jobs) {
  const pid_t child = ::fork();
  if (child == 0) {
    PathSource::Settings settings;
    settings.FilesFrom = file;
    Diagnostics diagnostics;
    PathSource source(std::move(settings), diagnostics);
    ScanSettings scan;
    scan.Form = OutputForm::Json;
    scan.Jobs = jobs;
    std::FILE* out = std::fopen("/dev/null", "we");
    // Each missing path is told on standard error as well.
    if (out == nullptr || ::dup2(::fileno(out), STDERR_FILENO) < 0) ::_exit(2);
    Output output(out);
    Scan(source, scan, diagnostics, output);
    ::_exit(std::fclose(out) == 0 ? 0 : 2);
  }
  int status = -1;
  struct rusage usage {};
  EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return usage.ru_maxrss;
}

// What a scan holds in flight was once four batches a worker: at -j1024 a
// scan of this list held every report at once, over 100 MB.
TEST_F(ScanTree, WhatIsInFlightDoesNotGrowWithTheNumberOfWorkers) {
  if (SanitizerBuild) GTEST_SKIP() << "a sanitizer's own memory would swamp the scan's";
  // Long paths of files that do not exist: a report as large as a path makes
  // it, for almost no work.
  std::string directories = "/tarvolin-missing";
  for (int i = 0; i < 10; ++i) directories += "/" + std::string(199, 'a');
  {
    std::ofstream list(root_ + "/list");
    for (int i = 0; i < 20000; ++i) list << directories << i << '\n';
  }
  const long few = PeakKilobytesOfScan(root_ + "/list", 2);
  const long many = PeakKilobytesOfScan(root_ + "/list", 1024);
  EXPECT_LT(many - few, 32 * 1024) << few << " KiB with 2 workers, " << many << " with 1024";
}

}  // namespace
}  // namespace tarvolin::scan
