// The command line's output options: brief lines, MIME types, CSV rows,
// summaries, and data from standard input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "analysis/analysis_run.h"
#include "scan/analyzer.h"
#include "scan/csv_record.h"
#include "scan/json_record.h"
#include "scan/line_record.h"
#include "scan/long_record.h"
#include "scan/mime_type.h"
#include "scan/progress_line.h"
#include "scan/standard_input.h"
#include "scan/summary.h"
#include "tests/support/fixtures.h"

namespace tarvolin::scan {
namespace {

namespace fs = std::filesystem;
using tarvolin::testing::Hex;
using tarvolin::testing::Place;

// What the analysis makes of Content, through the path "-".
FileReport AnalyzeData(const std::string& content) {
  // The analyzer gets the address of data, a local, so the analysis runs to its end within this
  // function; the report comes back by value and outlives both. A report made this way has no file
  // name behind it, which is why tests that need a path or a mismatch set those fields afterwards.
  StandardInput data;
  data.Data = content;
  return Analyzer(&data).Analyze(std::string(StandardInputPath));
}

TEST(MimeType, TheTypeOfTheContentFirst) {
  struct Case {
    const char* Name;
    std::string Content;
    const char* Mime;
  };
  // The formats with a type of their own sit beside inputs where the answer has to fall back: to
  // application/octet-stream for binary data, to text/plain for text. The text rows differ in
  // their line ends, CR LF, LF or CR, and must still agree on one type.
  const Case cases[] = {
      {"a GIF has its own type", "GIF89a" + Hex("01 00 01 00 80"), "image/gif"},
      {"a zip archive has its own type", Hex("50 4B 03 04 14 00"), "application/zip"},
      {"a format without a registered type is binary", Hex("42 41 28 00"),
       "application/octet-stream"},
      {"DOS or Windows text is plain text", "one\r\ntwo\r\n", "text/plain"},
      {"Unix text is plain text", "one\ntwo\n", "text/plain"},
      {"Macintosh text is plain text", "one\rtwo\r", "text/plain"},
      {"bytes above 127 are text as the desktop takes it", "one\n\xF0\xF1\xF2", "text/plain"},
      {"a guess of a COM program is binary", Hex("EB 3C 90 00 01"), "application/octet-stream"},
      {"a run of letters is text", std::string(128, 'A'), "text/plain"},
      {"an empty file has the type file(1) gives it", "", "inode/x-empty"},
      {"a weak header verdict gives way to the content",
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
       "text/plain"},
      {"the database's magic types what the chain does not know",
       Hex("1F 8B 08 00 00 00 00 00 00 03"), "application/gzip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MimeTypeOf(AnalyzeData(c.Content)), c.Mime);
  }
}

TEST(LineForm, BriefAndMimeTypeLeaveOutThePathAndTheVerdicts) {
  // After the signature come width and height, two bytes each with the low byte first: 01 00 and
  // 01 00 give 1*1. The flag byte 80 has its top bit set for a colour table and zero in its low
  // three bits, so the table holds 2^(0+1) = 2 colours.
  FileReport gif = AnalyzeData("GIF89a" + Hex("01 00 01 00 80"));
  gif.Path = "dir/a.gif";
  FileReport missing;
  missing.Path = "gone";
  missing.Header = {"File doesn't exist"};
  missing.Extension = "Unknown";
  missing.End = Outcome::Missing;
  // The header line is set before Fail is called and must survive it: the expected lines show the
  // verdict first and then the error.
  FileReport failed;
  failed.Path = "locked";
  failed.Header = {"Dos (MZ header)"};
  failed.Extension = "Unknown";
  failed.Fail("Permission denied");
  struct Case {
    const char* Name;
    // A reference to one of the three reports above, which therefore have to be declared before
    // the table and outlive it.
    const FileReport& Report;
    RecordStyle Style;
    const char* Line;
  };
  // Brief drops the path, MimeType drops the verdicts, and both together leave the bare type. A
  // missing or failed report has no type to show, so its reason stands in that place whatever the
  // style; a brief failure also has two columns where a brief success has three.
  const Case cases[] = {
      {"brief",
       gif,
       {.Brief = true},
       "Graphics Interchange Format (gif); Version= 89a; Size= 1*1; Colors= 2 | Unknown | "
       "image/gif"},
      {"a MIME type", gif, {.MimeType = true}, "dir/a.gif: image/gif"},
      {"a MIME type alone", gif, {.Brief = true, .MimeType = true}, "image/gif"},
      {"a missing file says so", missing, {.Brief = true, .MimeType = true}, "File doesn't exist"},
      {"a failure says why",
       failed,
       {.MimeType = true},
       "locked: Dos (MZ header); error: Permission denied"},
      {"brief failure",
       failed,
       {.Brief = true},
       "Dos (MZ header); error: Permission denied | Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string out;
    AppendLine(out, c.Report, c.Style);
    EXPECT_EQ(out, c.Line);
  }
}

TEST(NoDump, JsonSaysNullAndTheLongFormHasNoDumpBlock) {
  const FileReport gif = AnalyzeData("GIF89a" + Hex("01 00 01 00 80"));
  std::string json;
  AppendJson(json, gif, {.Dump = false});
  // The neighbouring keys are part of the searched text, so the null is pinned to the dump field
  // and to its place before error.
  EXPECT_NE(json.find(", \"dump\": null, \"error\": null,"), std::string::npos) << json;
  std::string with;
  std::string without;
  AppendLong(with, gif);
  AppendLong(without, gif, {.Dump = false});
  EXPECT_NE(with.find("First 128 bytes"), std::string::npos);
  EXPECT_EQ(without.find("First 128 bytes"), std::string::npos);
  // Leaving out the dump must change nothing else: the short form equals the full one cut just
  // before the heading's two blanks, plus a line end. Were the heading not found, substr would
  // keep the whole text and the added line end would make the comparison fail.
  EXPECT_EQ(without, with.substr(0, with.find("  First 128 bytes")) + "\n");
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Field;
  };
  // Some literals are split after a byte such as \xBD because a hex escape swallows every hex
  // digit that follows, so a "b" directly behind it would become part of the escape. The rules
  // also combine: a leading tab gets the apostrophe although the tab itself turns into U+FFFD, and
  // a leading carriage return gets the apostrophe and, being a line end, the quotes as well.
  const Case cases[] = {
      {"plain text stands as it is", "a b.txt", "a b.txt"},
      {"a comma is quoted", "a,b", "\"a,b\""},
      {"a quote is doubled inside quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a line end is kept inside quotes", "a\nb\r\nc", "\"a\nb\r\nc\""},
      {"other control characters become U+FFFD", "a\tb\x1B[2J\x7F",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD[2J\xEF\xBF\xBD"},
      {"a C1 control becomes U+FFFD",
       "a\xC2\x9B"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"bytes that are not UTF-8 become U+FFFD", "caf\xE9", "caf\xEF\xBF\xBD"},
      {"UTF-8 stands as it is", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"an empty field is empty", "", ""},
      // A spreadsheet would run these as formulas, or trim the blank.
      {"a formula gets an apostrophe", "=HYPERLINK(\"http:x\",\"y\")",
       "\"'=HYPERLINK(\"\"http:x\"\",\"\"y\"\")\""},
      {"a plus gets an apostrophe", "+1", "'+1"},
      {"a minus gets an apostrophe", "-rf", "'-rf"},
      {"an at sign gets an apostrophe", "@SUM(A1)", "'@SUM(A1)"},
      {"a leading tab gets an apostrophe", "\tx", "'\xEF\xBF\xBDx"},
      {"a leading carriage return gets an apostrophe", "\rx", "\"'\rx\""},
      {"the characters inside are left alone", "a=b-c", "a=b-c"},
      {"a right-to-left override is escaped", "invoice\xE2\x80\xAEtxt.exe",
       "invoice\\xE2\\x80\\xAEtxt.exe"},
      {"an isolate is escaped",
       "a\xE2\x81\xA6"
       "b",
       "a\\xE2\\x81\\xA6"
       "b"},
      {"other characters of that block stand",
       "a\xE2\x80\x94"
       "b",
       "a\xE2\x80\x94"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh string for each case, since the function appends to what is already there.
    std::string out;
    AppendCsvField(out, c.Text);
    EXPECT_EQ(out, c.Field);
  }
}

TEST(Csv, ARowHasItsColumnsInOrder) {
  FileReport zip = AnalyzeData(Hex("50 4B 03 04 14 00"));
  zip.Path = "holiday, 2024.jpg";
  // Set by hand, because data from standard input carries no extension that could contradict its
  // content.
  zip.Type.Mismatch = true;
  zip.Header.push_back("caf\xE9");  // a Windows-1252 line is written as UTF-8
  std::string out;
  AppendCsv(out, zip);
  // Twelve columns, so eleven separating commas. The comma in the path forces quotes around that
  // field alone, the two header lines are joined by "; ", and the error, size and time stay empty
  // but keep their places.
  EXPECT_EQ(out,
            "\"holiday, 2024.jpg\",zip,application/zip,true,,"
            "ZIP archive (zip); Version needed= 2.xx; caf\xC3\xA9,Unknown,"
            "application/zip,Zip archive,container,,\r\n");
  FileReport failed;
  failed.Path = "locked";
  failed.Extension = "Unknown";
  failed.Fail("Permission denied");
  out.clear();
  AppendCsv(out, failed);
  // A failed record still has all twelve columns, and its mismatch reads false rather than empty,
  // so a reader can go by position on every row.
  EXPECT_EQ(out, "locked,,,false,Permission denied,,Unknown,,,,,\r\n");
  std::string header;
  AppendCsvHeader(header);
  EXPECT_EQ(
      header,
      "path,id,mime,mismatch,error,header,extension,type_mime,type_description,type_basis,size,"
      "mtime\r\n");
  // With --magic, which witness made the mismatch and libmagic's answer follow,
  // on every row: a row of no answer has them empty.
  header.clear();
  // The three extra columns go in between type_basis and size, which makes fifteen and leaves size
  // and mtime last. Code that finds those two by a fixed index from the left must allow for the
  // option.
  AppendCsvHeader(header, {.Magic = true});
  EXPECT_EQ(header,
            "path,id,mime,mismatch,error,header,extension,type_mime,type_description,type_basis,"
            "basis,magic_description,magic_mime,size,mtime\r\n");
  out.clear();
  AppendCsv(out, failed, {.Magic = true});
  EXPECT_EQ(out, "locked,,,false,Permission denied,,Unknown,,,,,,,,\r\n");
}

TEST(Summary, CountsEachTypeMostFrequentFirst) {
  const FileReport gif = AnalyzeData("GIF89a" + Hex("01 00 01 00 80"));
  const FileReport text = AnalyzeData("one\ntwo\n");
  const FileReport unknown = AnalyzeData(std::string(128, 'A'));
  FileReport zip = AnalyzeData(Hex("50 4B 03 04 14 00"));
  // Each copy of this report counts as a mismatch, and it is counted three times below.
  zip.Type.Mismatch = true;
  FileReport missing;
  missing.Header = {"File doesn't exist"};
  missing.End = Outcome::Missing;
  FileReport failed;
  failed.Fail("Permission denied");

  // Two halves merged, as the workers' batches are.
  Tally first;
  Tally second;
  // The first tally takes four reports and the second five. The 128 letters are typed text/plain,
  // so text reaches 1 + 2 = 3 and zip 1 + 2 = 3, while the missing and the failed report make the
  // 2 failures.
  for (const FileReport& report : {gif, text, zip, missing}) first.Count(report);
  for (const FileReport& report : {text, zip, unknown, failed, zip}) second.Count(report);
  first.Merge(second);

  std::string out;
  AppendSummaryText(out, first);
  // The verdict counts add up to 3 + 3 + 1 = 7, not 9, because the two failures have no type and
  // get no line. At an equal count of 3, application/zip stands before text/plain, which is the
  // order of their names.
  EXPECT_EQ(out,
            "Summary: 9 files, 3 mismatches, 2 failed\n"
            "  3  application/zip\n"
            "  3  text/plain\n"
            "  1  image/gif\n");
  out.clear();
  AppendSummaryJson(out, first);
  // The same counts in the same order as the text form, but without a line end after the closing
  // brace.
  EXPECT_EQ(out,
            "{\"summary\": {\"files\": 9, \"mismatches\": 3, \"failed\": 2, \"verdicts\": ["
            "{\"verdict\": \"application/zip\", \"count\": 3}, {\"verdict\": \"text/plain\", "
            "\"count\": 3}, {\"verdict\": \"image/gif\", \"count\": 1}]}}");
}

TEST(Summary, OfNoFilesAndWithCountsAligned) {
  Tally tally;
  std::string out;
  AppendSummaryText(out, tally);
  EXPECT_EQ(out, "Summary: 0 files, 0 mismatches, 0 failed\n");
  tally.Count(AnalyzeData("GIF89a"));
  // Ten texts give a count of two digits, which widens the column, so the single GIF is padded by
  // one more blank. The GIF was counted first and is still listed last, as the order goes by
  // count.
  for (int i = 0; i < 10; ++i) tally.Count(AnalyzeData("one\n"));
  out.clear();
  AppendSummaryText(out, tally);
  // The counts stand right-aligned in one column.
  EXPECT_EQ(out,
            "Summary: 11 files, 0 mismatches, 0 failed\n"
            "  10  text/plain\n"
            "   1  image/gif\n");
}

// A file written to disk and the same bytes as standard input's data give the
// same verdict and dump; only the name differs, so the extension is Unknown.
TEST(StandardInputData, IsAnalyzedAsTheFileItself) {
  // An executable whose new header stands near the furthest a window can
  // start, in a file longer than the analysis ever reads.
  std::string farPe = Place({{0, Hex("4D 5A 90 00")}, {60, Hex("80 FF")}}, 70000);
  // The two bytes at offset 60, 80 FF with the low byte first, point to 0xFF80 = 65408, and the PE
  // signature is put exactly there. The string's 70000 bytes leave room for it, so replace
  // overwrites in place and the length stays the same.
  farPe.replace(0xFF80, 6, Hex("50 45 00 00 4C 01"));
  // A Windows 3.1 shortcut is told by its length, 545 bytes.
  const std::string pif = Place({{0, Hex("00 78")}, {2, "MY PROGRAM"}, {30, "  "}}, 545, ' ');
  struct Case {
    const char* Name;
    std::string Content;
    const char* Telling;  // a line that shows the verdict used the far bytes
  };
  const Case cases[] = {
      {"a GIF", "GIF89a" + Hex("20 00 10 00 F7"), "Size= 32*16"},
      {"a far new header in a long file", farPe, "Windows 32 bit (PE header)"},
      {"a shortcut told by its length", pif, "Windows 3.1"},
      {"an empty file", "", "Unknown"},
  };
  // mkstemp writes the name it chose over the six X characters, so the string has to be
  // modifiable, and from then on it holds the real path.
  std::string pattern = (fs::temp_directory_path() / "tarvolin-data-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The stream is a temporary, destroyed at the end of this statement, so the content is flushed
    // and closed before the analyzer opens the file. Truncating matters because one file serves
    // all cases: the 545-byte shortcut follows the 70000-byte program and is told by its length.
    std::ofstream(pattern, std::ios::binary | std::ios::trunc) << c.Content;
    const FileReport file = Analyzer().Analyze(pattern);
    StandardInput data;
    // Standard input's data is held only up to the analysis's reach, so the long file is cut here
    // likewise; content shorter than that is taken whole.
    data.Data = c.Content.substr(0, AnalysisReach);
    const FileReport piped = Analyzer(&data).Analyze("-");
    // Checks the file's own verdict first, by a whole header line. Without it the comparisons
    // below would also pass if both ways were wrong in the same manner.
    EXPECT_NE(std::ranges::find(file.Header, c.Telling), file.Header.end());
    EXPECT_EQ(piped.Header, file.Header);
    EXPECT_EQ(piped.Dump, file.Dump);
    EXPECT_EQ(piped.HeaderFormat, file.HeaderFormat);
    EXPECT_EQ(piped.Extension, "Unknown");
    EXPECT_FALSE(piped.Failed());
  }
  fs::remove(pattern);
}

TEST(StandardInputData, AFailedReadIsTheFailureOfItsRecord) {
  StandardInput data;
  // Only the error is set and the data stays empty. Empty data without an error is the empty file
  // of the test above, which must not count as a failure.
  data.Error = "Is a directory";
  const FileReport report = Analyzer(&data).Analyze("-");
  EXPECT_TRUE(report.Failed());
  EXPECT_EQ(report.Error, "Is a directory");
  EXPECT_TRUE(report.Dump.empty());
}

// Reads standard input from a pipe fed by another thread, as a shell pipe is.
StandardInput ReadThroughPipe(const std::string& content) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  // Keeps the test process's own standard input, since the pipe takes over descriptor 0 until the
  // read is done.
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  // Writing needs a thread of its own: content larger than the pipe's buffer would block the
  // writer until somebody reads, and the reading happens further down in this function. The thread
  // closes the write end when done, which is what gives the reader its end of input.
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < content.size()) {
      // A write to a pipe may take only part of what it is offered, so each round goes on from the
      // bytes already taken.
      const ssize_t put = ::write(ends[1], content.data() + done, content.size() - done);
      if (put <= 0) break;  // the reader has gone
      done += static_cast<std::size_t>(put);
    }
    ::close(ends[1]);
  });
  StandardInput input = ReadStandardInput();
  ::dup2(saved, STDIN_FILENO);  // closes the pipe's end, so the writer stops
  ::close(saved);
  // Joining before standard input is restored could wait forever on a writer blocked by a full
  // pipe. It also has to come before the return, as the thread uses this function's locals by
  // reference.
  writer.join();
  return input;
}

TEST(StandardInputData, HoldsWhatTheAnalysisCanReadAndNoMore) {
  std::string longer(AnalysisReach + 5000, 'x');
  // Marks the last byte within reach, so finding it at the end of the data shows that the cut
  // falls exactly there and that nothing before it was lost.
  longer[AnalysisReach - 1] = 'y';
  const StandardInput cut = ReadThroughPipe(longer);
  EXPECT_FALSE(cut.Error);
  // An assertion that stops the test, because back() must not be called on an empty string.
  ASSERT_EQ(cut.Data.size(), AnalysisReach);
  EXPECT_EQ(cut.Data.back(), 'y');
  const StandardInput whole = ReadThroughPipe("GIF89a");
  EXPECT_EQ(whole.Data, "GIF89a");
  EXPECT_EQ(ReadThroughPipe("").Data, "");
}

// The progress line's text: counts with thousands marked, bytes in binary
// units, durations as a clock shows them, and the estimate only once the
// number of files is known.
TEST(ProgressLineText, ReadsAsAPersonWritesIt) {
  struct Case {
    std::size_t Files;
    std::optional<std::size_t> Total;
    std::uint64_t Bytes;
    double Seconds;
    const char* Text;
  };
  // Rates are rounded for display: 1234567 / 61 is about 20238.8, shown as 20,239. The estimate is
  // the files left times the time per file so far: 1500 at 50 a second is 0:30. It uses the
  // unrounded rate, so 100 files in 3600 seconds show as 0 files/s and still give 99,900 * 36 s =
  // 999 hours. With no file done there is no rate to go by, and the estimate is left out.
  const Case cases[] = {
      {3, std::nullopt, 300, 1.2, "3 files, 3 files/s, 300 B read, 0:01 elapsed"},
      {1234567, std::nullopt, 5U << 20, 61,
       "1,234,567 files, 20,239 files/s, 5.0 MiB read, 1:01 elapsed"},
      {500, 2000, 1536, 10,
       "500 of 2,000 files, 50 files/s, 1.5 KiB read, 0:10 elapsed, about 0:30 left"},
      {100, 100000, 0, 3600,
       "100 of 100,000 files, 0 files/s, 0 B read, 1:00:00 elapsed, about 999:00:00 left"},
      {0, 10, 0, 0, "0 of 10 files, 0 files/s, 0 B read, 0:00 elapsed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressLine::Text(c.Files, c.Total, c.Bytes, c.Seconds), c.Text) << c.Text;
}

}  // namespace
}  // namespace tarvolin::scan
