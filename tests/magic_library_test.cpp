/*
 * Puts real libmagic verdicts to the test on short contents assembled here. In the main test each
 * content goes to Describe, and the MIME type it returns goes with a file name and the MIME
 * database to ContentMisfitsName, which has to accept ordinary names and object to disguises. The
 * other tests look at the verdict itself and at two handles open side by side. Expected
 * descriptions are libmagic's own wording, so they depend on the magic data it loads.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "magic/name_claims.h"
#include "support/fixtures.h"

namespace tarvolin::magic {
namespace {

using testing::Hex;
using testing::TestName;

// The running test supplies its own opening bytes as a sample program, which spares the sources a
// stored binary.
std::string OwnProgram() { return testing::StartOfOwnProgram(MagicHeadLength); }

// A ZIP archive's first local header, its entry stored uncompressed: what the
// office and e-book formats open with ("mimetype", then their type as text).
std::string StoredZipEntry(std::string_view name, std::string_view content) {
  // Writes a number as two bytes, low byte first: 300 becomes 2C 01. Higher bits are dropped, so
  // names and contents have to stay below 65536 bytes.
  auto word = [](std::size_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  };
  std::string zip = Hex("50 4B 03 04 14 00 00 00 00 00 00 00 00 00");
  zip += Hex("00 00 00 00");  // CRC-32, not checked by a type test
  // Both size fields are four bytes wide, a word and two zero bytes each. They are equal because a
  // stored entry is not compressed.
  zip += word(content.size()) + Hex("00 00") + word(content.size()) + Hex("00 00");
  // The zero after the name's length says that no extra field follows. The header is thus 30
  // bytes, and with the 8 letters of "mimetype" the type text starts at byte 38, where type tests
  // expect it.
  zip += word(name.size()) + Hex("00 00");
  zip += std::string(name) + std::string(content);
  return zip;
}

// Only the start of an image, but enough for a verdict; the description test below relies on its
// size and colour fields. The zeros are added as a counted string because a literal would end at
// the first one.
const std::string Png =
    Hex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 01 00 00 00 01 08 06 00 00 00") +
    std::string(20, '\0');
const std::string Xz =
    Hex("FD 37 7A 58 5A 00 00 04 E6 D6 B4 46 02 00 21 01 16 00 00 00") + std::string(16, '\0');
const std::string Gzip =
    Hex("1F 8B 08 00 00 00 00 00 00 03 4B 4C 4A 06 00 C2 41 24 35 03 00 00 00");
// The fields of an ar header have fixed widths, so the blanks matter. The size 4 matches the four
// characters of "2.0" and its line break.
const std::string Deb =
    "!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n";
const std::string TrueType =
    Hex("00 01 00 00 00 0C 00 80 00 03 00 40 46 46 54 4D") + std::string(100, '\0');
const std::string PythonBytecode =
    Hex("A7 0D 0D 0A 00 00 00 00 00 00 00 00 00 00 00 E3") + std::string(32, '\0');
const std::string Copyright =
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: demo\n";

// Content owns its bytes, as it may be computed and contain zeros, while the two views point at
// literals.
struct Case {
  std::string_view Name;
  std::string Content;
  std::string_view FileName;
  // True when the type found in the content contradicts what the file name claims.
  bool Misfits;
};

TEST(MagicLibraryTest, RealNamesFitAndDisguisesMisfit) {
  // One handle answers for all the cases in turn, so an answer that depended on the question
  // before it would show up here too.
  MagicLibrary library;
  const MimeDatabase database = MimeDatabase::Load(MimeDatabase::DataDirectories());
  const std::string elf = OwnProgram();
  // libmagic takes an archive of one ordinary entry for ZIP by its end record.
  const std::string zip =
      StoredZipEntry("readme.txt", "hello\n") + Hex("50 4B 05 06") + std::string(18, '\0');
  // The accepted cases guard against false alarms: names without an ending, versioned libraries,
  // and formats packed inside ZIP, whose detected type may be more general than the ending. The
  // last five are the disguises.
  const Case cases[] = {
      {"a program under a library's name", elf, "libdemo.so", false},
      {"a program under a versioned library's name", elf, "libdemo.so.6", false},
      {"a program without an ending", elf, "demo", false},
      {"a Java archive", StoredZipEntry("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"),
       "demo.jar", false},
      {"a Word document",
       StoredZipEntry("[Content_Types].xml", "<Types/>") +
           StoredZipEntry("word/document.xml", "<w/>"),
       "demo.docx", false},
      {"an OpenDocument text",
       StoredZipEntry("mimetype", "application/vnd.oasis.opendocument.text"), "demo.odt", false},
      {"an e-book", StoredZipEntry("mimetype", "application/epub+zip"), "demo.epub", false},
      {"a gzip file", Gzip, "changelog.Debian.gz", false},
      {"an xz file", Xz, "demo.tar.xz", false},
      {"a Debian package", Deb, "demo_1.0_amd64.deb", false},
      {"a Python script", "#!/usr/bin/python3\nimport os\nprint(os.name)\n", "demo.py", false},
      {"a shell script", "#!/bin/sh\necho hello\n", "demo.sh", false},
      {"a JSON file", "{\"a\": [1, 2]}\n", "demo.json", false},
      {"an SVG image",
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\"/>\n",
       "demo.svg", false},
      {"an XML file", "<?xml version=\"1.0\"?>\n<a/>\n", "demo.xml", false},
      {"a TrueType font", TrueType, "demo.ttf", false},
      {"Python bytecode", PythonBytecode, "demo.cpython-311.pyc", false},
      {"a Debian copyright file", Copyright, "copyright", false},
      {"a program named as a JPEG image", elf, "photo.jpg", true},
      {"a program named as text", elf, "notes.txt", true},
      {"an xz file named as a PNG image", Xz, "photo.png", true},
      {"a PNG image named as a PDF document", Png, "paper.pdf", true},
      {"a ZIP archive named as MP3 sound", zip, "song.mp3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    const auto verdict = library.Describe(c.Content);
    // This ends the whole test, not just the case, so the cases after a missing verdict are not
    // run.
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(ContentMisfitsName(database, verdict->Mime, c.FileName), c.Misfits)
        << verdict->Mime << " (" << verdict->Description << ")";
  }
}

TEST(MagicLibraryTest, GivesTheDescriptionAndTheTypeOfTheBytes) {
  MagicLibrary library;
  const auto png = library.Describe(Png);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->Description, "PNG image data, 1 x 1, 8-bit/color RGBA, non-interlaced");
  EXPECT_EQ(png->Mime, "image/png");
  // Bytes past the end of a file are not there: the verdict is on what was read.
  const auto empty = library.Describe("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->Description, "empty");
  const auto unknown = library.Describe(Hex("00 00 00 00"));
  // Unrecognised bytes still give a verdict, with a fixed description and the general binary type,
  // so a caller cannot take a missing value to mean "unknown".
  ASSERT_TRUE(unknown.has_value());
  EXPECT_EQ(unknown->Description, UnknownDescription);
  EXPECT_EQ(unknown->Mime, "application/octet-stream");
}

// Both handles are open before either is asked, so opening the second must not disturb the first.
TEST(MagicLibraryTest, TwoHandlesAnswerAlike) {
  MagicLibrary first;
  MagicLibrary second;
  EXPECT_EQ(first.Describe(Gzip)->Description, second.Describe(Gzip)->Description);
}

}  // namespace
}  // namespace tarvolin::magic
