#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "identify/header/chain.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;
using testing::Place;

// A 128-byte file that begins with the given bytes, zeros after them.
std::string Starting(const std::string& bytes) { return Place({{0, bytes}}, 128); }

std::string_view IdOf(const testing::Outcome& outcome) {
  return outcome.State.HeaderFormat == nullptr ? std::string_view{}
                                               : outcome.State.HeaderFormat->Id;
}

std::vector<std::string> Words(std::string_view text) {
  std::istringstream stream{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The endings a line names in parentheses: "(e.g. wb2, wb1)" names wb2 and
// wb1; "(little-endian)" names none.
std::vector<std::string> EndingsNamedIn(std::string_view line) {
  std::vector<std::string> endings;
  const std::size_t open = line.find('(');
  const std::size_t close = line.find(')', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return endings;
  std::string inside(line.substr(open + 1, close - open - 1));
  std::replace(inside.begin(), inside.end(), ',', ' ');
  for (const std::string& word : Words(inside)) {
    const bool plain = word.size() <= 4 && std::all_of(word.begin(), word.end(), [](char c) {
                         return std::islower(static_cast<unsigned char>(c)) ||
                                std::isdigit(static_cast<unsigned char>(c));
                       });
    if (plain) endings.push_back(word);
  }
  return endings;
}

void ExpectEndingsListed(const Format& format, const std::vector<std::string>& lines) {
  const std::vector<std::string> listed = Words(format.Endings);
  for (const std::string& line : lines) {
    for (const std::string& ending : EndingsNamedIn(line)) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), ending), listed.end())
          << format.Id << " does not list " << ending << " named in \"" << line << "\"";
    }
  }
}

struct Case {
  const char* Name;
  std::string Content;
  std::vector<std::string> Lines;
  std::string_view Id;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const testing::Outcome outcome = Analyze(c.Content);
    EXPECT_EQ(outcome.View.List1, c.Lines);
    EXPECT_EQ(IdOf(outcome), c.Id);
    EXPECT_TRUE(outcome.View.Failures.empty());
    if (outcome.State.HeaderFormat != nullptr) {
      ExpectEndingsListed(*outcome.State.HeaderFormat, outcome.View.List1);
    }
  }
}

TEST(SignaturesMToZ, LongerSignaturesWinOverTheirPrefixes) {
  Check({
      {"a metafile header record of 88 bytes is an enhanced metafile",
       Starting(Hex("01 00 00 00 58")),
       {"Enhanced Windows Metafile (emf)"},
       "emf"},
      {"any other file beginning 01 00 00 00 is an Access database",
       Starting(Hex("01 00 00 00 6C")),
       {"Ms Access database (mdb)"},
       "mdb"},
      {"six zero bytes after 00 00 02 00 make a TarGA image, never Quattro Pro",
       Starting(Hex("00 00 02 00 00 00 00 00 00 00")),
       {"Truevision TarGA bitmap image (tga)", "16 or 24 Bit uncompressed"},
       "tga"},
      {"a 1-2-3 version record is a Lotus spreadsheet",
       Starting(Hex("00 00 02 00 06 04 06 00 08 00")),
       {"Lotus 1-2-3 spreadsheet (wk1)"},
       "lotus123"},
      {"version byte 01 is Quattro Pro for Windows",
       Starting(Hex("00 00 02 00 01 00 00 00 00 00")),
       {"Quattro Pro/Win spreadsheet (wb1)"},
       "quattropro"},
      {"version byte 02 is Quattro Pro 6",
       Starting(Hex("00 00 02 00 02 00")),
       {"Quattro Pro/Win spreadsheet v6 (wb2)"},
       "quattropro"},
      {"version byte 20 is Quattro Pro for DOS",
       Starting(Hex("00 00 02 00 20 51")),
       {"Quattro Pro/Dos spreadsheet (wq1)"},
       "quattropro"},
      {"a 1-2-3 record differing in its tenth byte falls to the Quattro Pro fallback",
       Starting(Hex("00 00 02 00 06 04 06 00 08 01")),
       {"Quattro Pro spreadsheet (e.g. wb2, wb1, wq2, wq1)"},
       "quattropro"},
      {"a MacPaint file without a MacBinary header",
       Starting(Hex("00 00 00 02 00 00 00 00 00 00")),
       {"MacPaint bitmap image (mac, pnt)", "No header"},
       "macpaint"},
  });
}

TEST(SignaturesMToZ, TextTestsIgnoreCaseAndByteTestsDoNot) {
  Check({
      {"a MacBinary header whose file type is pntg in lower case",
       Place({{0, Hex("00 08")}, {2, "DRAWING1"}, {65, "pntgMPNT"}}, 128),
       {"MacPaint bitmap image (mac, pnt)", "With header"},
       "macpaint"},
      {"MDAT in capitals at 4 is a QuickTime movie",
       Place({{0, Hex("00 00 10 00")}, {4, "MDAT"}}, 128),
       {"Apple QuickTime MOVie (mov)"},
       "mov"},
      {"mdat in lower case at 4 is a QuickTime movie",
       Place({{0, Hex("00 00 10 00")}, {4, "mdat"}}, 128),
       {"Apple QuickTime MOVie (mov)"},
       "mov"},
      {"%pdf in lower case is a PDF document",
       Starting("%pdf-1.4\n"),
       {"Portable Document Format (pdf)"},
       "pdf"},
      {"ii in lower case is an Intel-order TIFF",
       Starting("ii*"),
       {"Tagged Image File Format (tif) or", "Corel Photo-Paint (cpt)",
        "Intel byte order (little-endian)"},
       "tiff"},
      {"mm in lower case is a Motorola-order TIFF",
       Starting("mm" + Hex("00 2A")),
       {"Tagged Image File Format (tif)", "Motorola byte order (big-endian)"},
       "tiff"},
      {"REGEDIT in capitals is a registry export",
       Starting("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER]\r\n"),
       {"Registration file for W95 (reg)"},
       "reg"},
      {"regedit in lower case is not, and ends as plain text",
       Starting("regedit4\r\n\r\n"),
       {"Could be OEM (Dos) or ANSI (Windows) text", "(e.g. txt, asc, doc, bat)"},
       ""},
  });
}

TEST(SignaturesMToZ, DetailLinesComeFromTheHeaderFields) {
  Check({
      {"rich text shows the character after {\\rtf as its version",
       Starting("{\\rtf1\\ansi"),
       {"Rich Text Format (rtf)", "Version= 1.00"},
       "rtf"},
      {"WordPerfect text with version bytes 00 00 is 5.0",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 00 00 00")),
       {"WordPerfect text (e.g. wpd, doc, wp5, wp6)", "Version= 5.0"},
       "wordperfect"},
      {"WordPerfect with major version 02 is 5.1+",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 02 00 00 00")),
       {"WordPerfect text (e.g. wpd, doc, wp5, wp6)", "Version= 5.1+"},
       "wordperfect"},
      {"WordPerfect with only a minor version is 5.1+",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 01 00 00")),
       {"WordPerfect text (e.g. wpd, doc, wp5, wp6)", "Version= 5.1+"},
       "wordperfect"},
      {"a key byte at 12 marks an encrypted WordPerfect file",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 00 4B 00")),
       {"WordPerfect text (e.g. wpd, doc, wp5, wp6)", "Version= 5.0", "File is encrypted"},
       "wordperfect"},
      {"a key byte at 13 alone also marks it encrypted",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 02 00 00 2A")),
       {"WordPerfect text (e.g. wpd, doc, wp5, wp6)", "Version= 5.1+", "File is encrypted"},
       "wordperfect"},
      {"file type 16 is a WordPerfect graphic",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 16 01 00")),
       {"WordPerfect Graphic (wpg)", "Version= 5.1+"},
       "wordperfect"},
      {"file type 19 is a macro resource",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 19 00 00")),
       {"WordPerfect Macro ReSource (mrs)", "Version= 5.0"},
       "wordperfect"},
      {"file type 40 is a colour palette",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 40 00 00")),
       {"WordPerfect color Palette (wpp)", "Version= 5.0"},
       "wordperfect"},
      {"any other file type gets the general WordPerfect line",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 01 02 00")),
       {"WordPerfect (e.g. wpd, wpt, wcm)", "Version= 5.1+"},
       "wordperfect"},
      {"Write text beginning 31 BE holds no OLE objects",
       Starting(Hex("31 BE 00 00 00 AB")),
       {"Windows Write text (wri)"},
       "write"},
      {"Write text beginning 32 BE holds OLE objects",
       Starting(Hex("32 BE 00 00 00 AB")),
       {"Windows Write text (wri)", "Contains OLE objects"},
       "write"},
      {"a ZIP member needing version 10 needs 1.xx",
       Starting(Hex("50 4B 03 04 0A 00")),
       {"ZIP archive (zip)", "Version needed= 1.xx"},
       "zip"},
      {"a ZIP member needing version 20 needs 2.xx",
       Starting(Hex("50 4B 03 04 14 00")),
       {"ZIP archive (zip)", "Version needed= 2.xx"},
       "zip"},
      {"a ZIP member needing version 11 gets no version line",
       Starting(Hex("50 4B 03 04 0B 00")),
       {"ZIP archive (zip)"},
       "zip"},
  });
}

TEST(SignaturesMToZ, PaintbrushSizeIsComputedInSignedArithmetic) {
  Check({
      {"a 640 by 480 picture of version 5",
       Starting(Hex("0A 05 01 08 00 00 00 00 7F 02 DF 01")),
       {"PC Paintbrush bitmap image (pcx)", "Version= 5", "Size= 640x480"},
       "pcx"},
      {"Xmin 10 above Xmax 0 gives width -9",
       Starting(Hex("0A 05 01 08 0A 00 00 00 00 00 00 00")),
       {"PC Paintbrush bitmap image (pcx)", "Version= 5", "Size= -9x1"},
       "pcx"},
      {"Xmax 32768 gives width 32769 without overflow",
       Starting(Hex("0A 05 01 08 00 00 00 00 00 80 00 00")),
       {"PC Paintbrush bitmap image (pcx)", "Version= 5", "Size= 32769x1"},
       "pcx"},
      {"the widest and the most negative bounds give 65536 and -65534",
       Starting(Hex("0A 03 01 01 00 00 FF FF FF FF 00 00")),
       {"PC Paintbrush bitmap image (pcx)", "Version= 3", "Size= 65536x-65534"},
       "pcx"},
  });
}

TEST(SignaturesMToZ, PaintbrushReloadsTheWindowBeforeItsFirstLine) {
  const std::string content = Starting(Hex("0A 05 01 08 00 00 00 00 7F 02 DF 01"));
  {
    SCOPED_TRACE("the reload leaves the first 100 bytes in SampleText");
    const testing::Outcome outcome = Analyze(content);
    EXPECT_EQ(outcome.State.SampleText, content.substr(0, 100));
  }
  {
    SCOPED_TRACE("a failed reload leaves no line of the row");
    MemoryFileAccess files(0);
    files.Add("/tmp/picture.pcx", content);
    files.FailFromOperation(2, "The file is locked");  // 0 the open, 1 the sample, 2 the reload
    const testing::Outcome outcome = Analyze(files, "/tmp/picture.pcx");
    EXPECT_TRUE(outcome.View.List1.empty());
    EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"The file is locked"});
    EXPECT_EQ(outcome.View.List2.size(), 8U);
    EXPECT_EQ(outcome.View.Label7, "Unknown");
  }
}

// A program information file: checksum at 1, the title padded with blanks to
// 30 characters at 2, the program's path at 36.
std::string ProgramInformation(const std::string& path, std::size_t length) {
  std::string title = "MS-DOS Editor";
  title.resize(30, ' ');
  return Place({{0, Hex("00 78")}, {2, title}, {36, path}}, length);
}

const std::string EditTitle = "Windows title: MS-DOS Editor" + std::string(11, ' ');
const std::string EditPath = "Path & Filename: c:\\dos\\edit.com" + std::string(35, '\0');

TEST(SignaturesMToZ, ProgramInformationTellsTheWindowsVersionByLength) {
  struct LengthCase {
    const char* Name;
    std::size_t Length;
    std::vector<std::string> Lines;
  };
  const std::vector<LengthCase> cases = {
      {"545 bytes were written by Windows 3.1",
       545,
       {"Shortcut to MS-DOS program (pif)", "Windows 3.1", EditTitle, EditPath}},
      {"546 bytes name no Windows version",
       546,
       {"Shortcut to MS-DOS program (pif)", EditTitle, EditPath}},
      {"967 bytes were written by Windows 95",
       967,
       {"Shortcut to MS-DOS program (pif)", "Windows 95", EditTitle, EditPath}},
      {"995 bytes were written by Windows 95",
       995,
       {"Shortcut to MS-DOS program (pif)", "Windows 95", EditTitle, EditPath}},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const testing::Outcome outcome = Analyze(ProgramInformation("C:\\DOS\\EDIT.COM", c.Length));
    EXPECT_EQ(outcome.View.List1, c.Lines);
    EXPECT_EQ(IdOf(outcome), "pif");
  }
}

TEST(SignaturesMToZ, ProgramInformationPathIsLowerCasedInWindows1252) {
  // C9 is a capital E with acute accent; its small form is E9.
  const testing::Outcome outcome = Analyze(ProgramInformation("C:\\\xC9TUDES\\RUN.BAT", 546));
  ASSERT_EQ(outcome.View.List1.size(), 3U);
  EXPECT_EQ(outcome.View.List1[2],
            "Path & Filename: c:\\\xE9tudes\\run.bat" + std::string(33, '\0'));
}

TEST(SignaturesMToZ, ProgramInformationLengthFailureKeepsTheFirstLine) {
  MemoryFileAccess files;
  files.Add("/tmp/edit.pif", ProgramInformation("C:\\DOS\\EDIT.COM", 545));
  files.FailFromOperation(1, "The file has gone");  // 0 is the open, 1 the length query
  const testing::Outcome outcome = Analyze(files, "/tmp/edit.pif");
  EXPECT_EQ(outcome.View.List1, std::vector<std::string>{"Shortcut to MS-DOS program (pif)"});
  EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"The file has gone"});
  EXPECT_EQ(outcome.View.Label7, "Unknown");
}

// The machine-readable verdicts: one id per format, with the same type and
// endings wherever it is used, and every ending a row's lines name listed.
TEST(SignaturesMToZ, EveryRowNamesItsFormatConsistently) {
  std::map<std::string_view, const Format*> byId;
  for (const header::Row& row : header::SignaturesMToZ()) {
    const Format& format = row.Is;
    SCOPED_TRACE(std::string(format.Id));
    ASSERT_FALSE(format.Id.empty());
    EXPECT_TRUE(std::all_of(format.Id.begin(), format.Id.end(), [](char c) {
      return std::islower(static_cast<unsigned char>(c)) ||
             std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    }));
    const std::vector<std::string> endings = Words(format.Endings);
    EXPECT_FALSE(endings.empty());
    for (const std::string& ending : endings) {
      EXPECT_EQ(ending.find('.'), std::string::npos) << ending;
      EXPECT_EQ(std::count(endings.begin(), endings.end(), ending), 1) << ending;
    }
    std::vector<std::string> lines;
    for (std::string_view line : row.Lines) lines.emplace_back(line);
    ExpectEndingsListed(format, lines);

    const auto [seen, first] = byId.emplace(format.Id, &format);
    if (!first) {
      EXPECT_EQ(seen->second->Mime, format.Mime);
      EXPECT_EQ(seen->second->Endings, format.Endings);
    }
  }
  // An id of the first half names the same format there, if at all.
  for (const header::Row& row : header::SignaturesAToL()) {
    const auto found = byId.find(row.Is.Id);
    if (found == byId.end()) continue;
    SCOPED_TRACE(std::string(row.Is.Id) + " is used in both halves");
    EXPECT_EQ(found->second->Mime, row.Is.Mime);
    EXPECT_EQ(found->second->Endings, row.Is.Endings);
  }
}

}  // namespace
}  // namespace tarvolin
