#include <gtest/gtest.h>

#include <string>

#include "identify/header/mismatch.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Hex;
using testing::Place;

TEST(Mismatch, EndingMisfitsOnlyWhenTheNameHasAnEndingTheFormatDoesNotUse) {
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
  const std::string npm = "# npm - a JavaScript package manager\n";
  const std::string iconCache = Hex("00 01 00 00 00 00 00 0C 00 00 00 1C 00 00 00 20");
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
      {"a text beginning # npm is no pma archive", npm, "/d/README.md", false},
      {"an icon cache beginning 00 01 00 00 00 is no font", iconCache, "/d/icon-theme.cache",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto outcome = tarvolin::testing::Analyze(c.Content, c.Path);
    EXPECT_EQ(NameMisfits(outcome.State.HeaderFormat, c.Path), c.Mismatch);
  }
}

}  // namespace
}  // namespace tarvolin
