#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/escape.h"
#include "cli/path_source.h"
#include "cli/report.h"
#include "cli/scan.h"
#include "tests/support/fixtures.h"

namespace tarvolin::cli {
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
            "\\x9b2J");  // the C1 control sequence introducer
  EXPECT_EQ(TerminalSafe("caf\xE9"), "caf\\xe9");
  EXPECT_EQ(TerminalSafe("\xC3\xA9"), "\xC3\xA9");
}

TEST(Report, EndingMisfitsOnlyWhenTheNameHasAnEndingTheFormatDoesNotUse) {
  const Format zip{"zip", "application/zip", "zip jar docx"};
  struct Case {
    const char* Path;
    bool Misfits;
  };
  const Case cases[] = {
      {"/a/b.zip", false}, {"/a/B.DOCX", false}, {"/a/b.jpg", true},
      {"/a/b", false},     {"/a/.zip", false},   {"/a.zip/b", false},
      {"/a/b.", false},    {"b.tar.jar", false}, {"b.zip.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(EndingMisfits(zip, c.Path), c.Misfits);
  }
}

TEST(Report, JsonKeepsItsContract) {
  FileReport report;
  report.Path = "/t/caf\xE9";
  report.Header = {"Line with \x01 and \xE9"};
  report.Extension = "Unknown";
  report.Dump = {"00: 41"};
  report.Error = "Permission denied";
  std::string out;
  AppendJson(out, report);
  EXPECT_EQ(out,
            "{\"path\": \"/t/caf\xEF\xBF\xBD\", \"header\": [\"Line with \\u0001 and \xC3\xA9\"], "
            "\"extension\": \"Unknown\", \"dump\": [\"00: 41\"], \"error\": \"Permission denied\", "
            "\"id\": null, \"mime\": null, \"mismatch\": false}");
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
    std::string pattern = (fs::temp_directory_path() / "tarvolin-scan-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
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
  void TearDown() override { fs::remove_all(root_); }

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

  std::string ScanToText(const std::string& listFile, unsigned jobs) {
    PathSource::Settings settings;
    settings.FilesFrom = listFile;
    Diagnostics diagnostics;
    PathSource source(std::move(settings), diagnostics);
    ScanSettings scan;
    scan.Form = OutputForm::Json;
    scan.Jobs = jobs;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    Scan(source, scan, diagnostics, out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
  }

  std::string root_;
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
  PathSource::Settings settings;
  settings.Arguments = {root_};
  settings.Recursive = true;
  settings.FollowLinks = true;
  // b is met first through a/link-to-b, so it is not entered again under
  // its own name; the loop back to the root and b/to-a lead nowhere new.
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

TEST_F(ScanTree, ManyWorkersPrintExactlyWhatOneWorkerPrints) {
  std::ofstream list(root_ + "/list");
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "/f" + std::to_string(i) + (i % 3 == 0 ? ".zip" : ".txt");
    Write(name, i % 2 == 0 ? std::string("PK\x03\x04\x14", 5) : "plain text\r\n");
    list << root_ << name << '\n';
    if (i % 100 == 0) list << root_ << "/missing" << i << '\n';
  }
  list.close();
  const std::string one = ScanToText(root_ + "/list", 1);
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 1010);
  EXPECT_EQ(ScanToText(root_ + "/list", 8), one);
}

}  // namespace
}  // namespace tarvolin::cli

namespace tarvolin::cli {
namespace {

using tarvolin::testing::Hex;
using tarvolin::testing::Place;

// Real headers under the names users give them: only a name that does not fit
// the header's format is a mismatch, and guesses never are.
TEST(Mismatch, OnlyANameThatDoesNotFitTheHeaderIsAMismatch) {
  const std::string zip = Hex("50 4B 03 04 14 00 06 00");
  const std::string pe =
      Place({{0, Hex("4D 5A 90 00")}, {60, Hex("80 00")}, {128, Hex("50 45 00 00 64 86")}}, 256);
  const std::string dos = Place({{0, Hex("4D 5A 90 00")}}, 128);
  const std::string ole = Hex("D0 CF 11 E0 A1 B1 1A E1");
  const std::string gif = "GIF89a" + Hex("01 00 01 00 80");
  const std::string jpeg = Hex("FF D8 FF E0 00 10") + "JFIF" + Hex("00 01 02");
  const std::string text = "one line\r\nanother\r\n";
  const std::string notes = "Version 2.1 release notes\r\n";
  const std::string invoice = "ACME Corporation, invoice 17\n";
  const std::string cars = "BMW,320d,2019\nAudi,A4,2020\n";
  const std::string formatText = "Format of the records\n";
  const std::string mmm = "Mmm, pancakes\n";
  const std::string licence = "Creative Commons Attribution 4.0\n";
  const std::string table = "TABLE OF CONTENTS\n";
  const std::string rare = "Rare birds of the coast\n";
  const std::string page = "<html><body>hello</body></html>\n";
  const std::string rtf = "{\\rtf1\\ansi hello}";
  struct Case {
    const char* Name;
    const std::string& Content;
    const char* Path;
    bool Mismatch;
  };
  const Case cases[] = {
      {"a zip archive named .zip", zip, "/d/a.zip", false},
      {"a Word document is a zip archive", zip, "/d/report.DOCX", false},
      {"a Java archive is a zip archive", zip, "/d/lib.jar", false},
      {"an Android package is a zip archive", zip, "/d/app.apk", false},
      {"an e-book is a zip archive", zip, "/d/book.epub", false},
      {"a zip archive disguised as a picture", zip, "/d/holiday.jpg", true},
      {"a program library named .dll", pe, "/d/lib.dll", false},
      {"a driver named .sys", pe, "/d/disk.sys", false},
      {"a Python extension named .pyd", pe, "/d/mod.pyd", false},
      {"a program disguised as text", pe, "/d/readme.txt", true},
      {"a DOS program named .com", dos, "/d/edit.com", false},
      {"a DOS program disguised as a picture", dos, "/d/cat.gif", true},
      {"an installer is a compound document", ole, "/d/setup.msi", false},
      {"a slide show is a compound document", ole, "/d/talk.ppt", false},
      {"a picture under its own ending", gif, "/d/x.gif", false},
      {"a GIF named .png", gif, "/d/x.png", true},
      {"a JPEG under its long ending", jpeg, "/d/x.jpeg", false},
      {"a name without an ending never disagrees", zip, "/d/archive", false},
      {"a text guess never makes a mismatch", text, "/d/data.bin", false},
      {"Unknown never makes a mismatch", std::string(128, 'A'), "/d/x.exe", false},
      // Plain text that happens to begin like a short or textual signature.
      {"release notes beginning Version", notes, "/d/NOTES.txt", false},
      {"an invoice beginning AC", invoice, "/d/invoice.txt", false},
      {"a table beginning BM", cars, "/d/cars.csv", false},
      {"a document beginning Format", formatText, "/d/format.md", false},
      {"a note beginning Mm", mmm, "/d/yum.txt", false},
      {"a licence beginning Creative Commons", licence, "/d/LICENSE.txt", false},
      {"a text beginning TABLE", table, "/d/contents.txt", false},
      {"a text beginning Rar", rare, "/d/notes.txt", false},
      {"a template page beginning with its html tag", page, "/d/index.php", false},
      {"rich text saved as .doc", rtf, "/d/letter.doc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto outcome = tarvolin::testing::Analyze(c.Content, c.Path);
    EXPECT_EQ(NameMisfits(outcome.State.HeaderFormat, c.Path), c.Mismatch);
  }
}

}  // namespace
}  // namespace tarvolin::cli
