/*
 * Checks how a file name's last ending is weighed against a recognised format, first with
 * hand-made formats and then from raw bytes. The early tests give EndingMisfits,
 * EndingClaimsNoFormat and NameFits a path and, where needed, a format. The last test runs sample
 * content through Analyze and hands the header format it finds to NameMisfits, so it covers
 * recognition and comparison together. Leftover endings such as .old contradict no format, yet
 * vouch for none either.
 */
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
  // The ending is what follows the last dot of the last path part: b.tar.jar counts as jar,
  // b.zip.txt as txt, and /a.zip/b has none. A leading dot as in .zip, or a trailing one as in b.,
  // gives no ending. b.inc and b.olds misfit because in and old must match whole, not as a
  // beginning.
  const Case cases[] = {
      {"/a/b.zip", false},
      {"/a/B.DOCX", false},
      {"/a/b.jpg", true},
      {"/a/b", false},
      {"/a/.zip", false},
      {"/a.zip/b", false},
      {"/a/b.", false},
      {"b.tar.jar", false},
      {"b.zip.txt", true},
      // Endings of no format, in any case; only the last ending counts.
      {"/a/b.old", false},
      {"/a/b.BAK", false},
      {"b.jpg.orig", false},
      {"b.in", false},
      {"b.tmp", false},
      {"b.dat", false},
      {"b.debug", false},
      {"b.old.jpg", true},
      {"b.inc", true},
      {"b.olds", true},
      {"/a.old/b.jpg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(EndingMisfits(zip, c.Path), c.Misfits);
  }
}

TEST(Mismatch, OnlyTheEndingsOfNoFormatClaimNoFormat) {
  struct Case {
    const char* Path;
    bool ClaimsNoFormat;
  };
  // Having no ending differs from having an ending of no format, so /a/b, /a/.old and /a/b. give
  // false. The last ending decides: b.exe.debug is true, b.old.png false.
  const Case cases[] = {
      {"/a/b.bak", true},      {"/a/b.old", true},  {"/a/b.orig", true},  {"/a/b.in", true},
      {"/a/b.tmp", true},      {"/a/b.dat", true},  {"/a/b.debug", true}, {"/a/b.Orig", true},
      {"b.exe.debug", true},   {"/a/b", false},     {"/a/.old", false},   {"/a.old/b", false},
      {"/a/b.old.png", false}, {"/a/b.png", false}, {"/a/b.ini", false},  {"/a/b.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(EndingClaimsNoFormat(c.Path), c.ClaimsNoFormat);
  }
}

// NameFits is not the opposite of EndingMisfits: names such as /a/b and /a/b.old get false from
// both. It needs a verdict that is present and not weak, and an ending listed by that verdict's
// format.
TEST(Mismatch, OnlyASignatureWhoseFormatUsesTheEndingVouchesForTheName) {
  const Format pdf{"pdf", "application/pdf", "pdf ai"};
  // Lists the ending pma itself, so in the row for /a/b.pma the weak evidence is what turns the
  // answer to false.
  const Format weak{"pma", "", "pma", Evidence::Weak};
  struct Case {
    const char* Name;
    const Format* Verdict;
    const char* Path;
    bool Fits;
  };
  const Case cases[] = {
      {"a PDF under its own ending", &pdf, "/a/b.pdf", true},
      {"a PDF under another ending its format uses", &pdf, "/a/b.AI", true},
      {"a PDF named as a picture", &pdf, "/a/b.jpg", false},
      {"a name without an ending", &pdf, "/a/b", false},
      {"an ending of no format is no ending of the format", &pdf, "/a/b.old", false},
      {"a weak verdict vouches for nothing", &weak, "/a/b.pma", false},
      {"no verdict vouches for nothing", nullptr, "/a/b.pdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NameFits(c.Verdict, c.Path), c.Fits);
  }
}

// Real headers under the names users give them: only a name that does not fit
// the header's format is a mismatch, and guesses never are.
TEST(Mismatch, OnlyANameThatDoesNotFitTheHeaderIsAMismatch) {
  const std::string zip = Hex("50 4B 03 04 14 00 06 00");
  // Bytes 60 and 61 hold 80 00, which read little-endian is 128, the offset where the PE signature
  // is placed. The 64 86 after that signature is the x86-64 machine number.
  const std::string pe =
      Place({{0, Hex("4D 5A 90 00")}, {60, Hex("80 00")}, {128, Hex("50 45 00 00 64 86")}}, 256);
  // Starts with the same MZ bytes as the program above, but no PE header is placed in it, which
  // leaves a plain DOS program.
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
  // A TrueType font also begins with 00 01 00 00, so those four bytes alone cannot settle the
  // format.
  const std::string iconCache = Hex("00 01 00 00 00 00 00 0C 00 00 00 1C 00 00 00 20");
  const std::string png = Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52");
  const std::string font = "%!PS-AdobeFont-1.0: Euro 1.0\n";
  struct Case {
    const char* Name;
    // A reference, so the named strings above are not copied. The temporary std::string(128, 'A')
    // lives as long as the cases array, because brace initialisation of an aggregate extends its
    // lifetime.
    const std::string& Content;
    const char* Path;
    bool Mismatch;
  };
  // The same content recurs under several names, so that the path alone changes the answer: the
  // GIF fits x.gif, misfits x.png, and misfits x.old.png too, since .old is not its last ending.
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
      // Real formats under endings their users give them.
      {"a favicon is often a PNG", png, "/d/favicon.ico", false},
      {"a Python egg is a zip archive", zip, "/d/pkg-1.0-py3.7.egg", false},
      {"a Visual Studio macro project is a compound document", ole, "/d/Macros.vsmacros", false},
      {"a PostScript font is PostScript", font, "/d/euro.pfa", false},
      {"PostScript named as a picture", font, "/d/euro.png", true},
      {"a PNG named as a PDF", png, "/d/x.pdf", true},
      // Backups, templates and leftovers hold any format.
      {"a backup of a picture", png, "/d/img1.old", false},
      {"a picture a build fills in", png, "/d/background.png.in", false},
      {"a program's split-off debugging data", pe, "/d/pe-file.exe.debug", false},
      {"a zip archive of data", zip, "/d/public_suffix_list.dat", false},
      {"a GIF's backup named as a PNG", gif, "/d/x.old.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Analyze is given the path as well as the content, but the comparison below takes just the
    // header's format and the path. The guessed text and the 128 letters A must therefore give
    // false even under .bin and .exe.
    const auto outcome = tarvolin::testing::Analyze(c.Content, c.Path);
    EXPECT_EQ(NameMisfits(outcome.State.HeaderFormat, c.Path), c.Mismatch);
  }
}

}  // namespace
}  // namespace tarvolin
