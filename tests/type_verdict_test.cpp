/*
 * Tests how a type is settled for some bytes and a file name. A small database and a few magic
 * rules, both written out here, feed one judge, so the expected types do not depend on what the
 * machine has installed. One table sends bytes through three stages in turn, content, name and
 * libmagic's answer, and checks the type together with its basis. A second table hands ready-made
 * verdicts to the check of names against content. The last test tells binary data from wide text.
 */
#include "magic/type_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "magic/mime_database.h"
#include "support/fixtures.h"

namespace tarvolin::magic {
namespace {

using testing::Hex;
using testing::TestName;

// A database of a few types: ZIP and a kind of it with magic, PNG with
// magic, a kind of ZIP known by name alone, text kinds, and a type with no
// magic for unknown bytes to take from a name.
MimeDatabase SmallDatabase() {
  MimeDatabase database;
  // Each line is weight, type and pattern. The makefile pattern has no star and is spelt small,
  // yet a row below expects the name Makefile to match it.
  database.AddGlobs(
      "50:application/zip:*.zip\n"
      "50:application/vnd.oasis.opendocument.text:*.odt\n"
      "50:application/vnd.openxmlformats-officedocument.wordprocessingml.document:*.docx\n"
      "50:image/png:*.png\n"
      "50:text/x-python:*.py\n"
      "50:text/x-c++src:*.cpp\n"
      "50:text/x-csrc:*.c\n"
      "50:application/x-keepass2:*.kdbx\n"
      "50:text/x-makefile:makefile\n"
      "50:text/plain:*.txt\n"
      "50:application/x-shellscript:*.sh\n");
  database.AddAliases("text/x-c text/x-csrc\n");
  // The finer type comes first, its parent second. These pairs allow refinement: a .docx name may
  // refine ZIP content, while image/png has no line here and may not.
  database.AddSubclasses(
      "application/vnd.oasis.opendocument.text application/zip\n"
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document application/zip\n"
      "text/x-python text/plain\n"
      "text/x-makefile text/plain\n"
      "application/x-shellscript text/plain\n");
  return database;
}

DatabaseMagic SmallMagic() {
  using namespace std::literals;
  DatabaseMagic magic;
  // The view literals carry their length, so the zero bytes inside them are kept; a plain C string
  // would end at the first one.
  std::string text("MIME-Magic\0\n"sv);
  text += "[70:application/vnd.oasis.opendocument.text]\n"sv;
  // A two-byte length, high byte first, precedes each value: 0 and 4 for the four bytes of the ZIP
  // signature. The leading 1 nests the second test under the first, so mimetype at offset 30
  // counts only after the signature at 0.
  text += ">0=\0\x04PK\x03\x04\n1>30=\0\x08mimetype\n"sv;
  text += "[60:application/zip]\n>0=\0\x04PK\x03\x04\n"sv;
  text += "[50:image/png]\n>0=\0\x04\x89PNG\n"sv;
  EXPECT_TRUE(magic.Add(text));
  return magic;
}

class TypeVerdictTest : public ::testing::Test {
 protected:
  MimeDatabase database_ = SmallDatabase();
  ContentSniffer sniffer_{SmallMagic()};
  // Members are initialised in the order declared, so the judge has to stay below the two it is
  // built from.
  TypeJudge judge_{database_, sniffer_};
};

struct TypeCase {
  std::string_view Name;
  std::string_view HeaderMime;
  std::string Head;
  std::string_view FileName;
  std::string_view MagicMime;
  std::string_view Mime;
  TypeBasis Basis;
};

// Offset 30 falls among the zeros here, so the nested rule fails and the plain ZIP rule decides.
// These strings must stay above TypeCases, which copies them during initialisation, in order of
// definition.
const std::string Zip = Hex("50 4B 03 04 14 00 00 00") + std::string(40, '\0');
// 8 bytes and 22 zeros put mimetype at offset 30, where the nested rule looks.
const std::string Odt = Hex("50 4B 03 04 14 00 00 00") + std::string(22, '\0') + "mimetype";
const std::string Binary = Hex("00 01 02 03 FE FF");

// Two rows give unknown bytes the name photo.png. Those beginning 89 50 4E 48 share three of the
// PNG rule's four bytes and take the name's type; Binary shares none and stays
// application/octet-stream. In the run.sh row the spelling is libmagic's but the basis stays Name,
// which is why both are compared.
const TypeCase TypeCases[] = {
    {"a firm header verdict keeps its type", "application/zip", Zip, "data", "", "application/zip",
     TypeBasis::Header},
    {"the database's magic finds a kind of the header's type", "application/zip", Odt, "x", "",
     "application/vnd.oasis.opendocument.text", TypeBasis::Content},
    {"without a header verdict the database's magic types the content", "", Zip, "x", "",
     "application/zip", TypeBasis::Content},
    {"a name whose type is a kind of the content's refines it", "application/zip", Zip,
     "report.docx", "", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     TypeBasis::Name},
    {"a name whose type is no kind of the content's does not", "", Zip, "photo.png", "",
     "application/zip", TypeBasis::Content},
    {"text takes a kind of text from its name", "", "import os\n", "tool.py", "", "text/x-python",
     TypeBasis::Name},
    {"a whole name refines text", "", "all:\n\tmake\n", "Makefile", "", "text/x-makefile",
     TypeBasis::Name},
    {"unknown bytes take the type of a name without magic rules", "", Binary, "vault.kdbx", "",
     "application/x-keepass2", TypeBasis::Name},
    {"unknown bytes do not take the type of a name whose magic did not hold", "", Binary,
     "photo.png", "", "application/octet-stream", TypeBasis::Text},
    {"no bytes keep the zero-size type", "", "", "notes.txt", "", "application/x-zerosize",
     TypeBasis::Text},
    {"libmagic's finer type wins", "", Zip, "x", "application/vnd.oasis.opendocument.text",
     "application/vnd.oasis.opendocument.text", TypeBasis::Magic},
    {"libmagic's type wins over the bare fallbacks", "", Binary, "x", "image/x-thing",
     "image/x-thing", TypeBasis::Magic},
    {"libmagic's coarser type does not win", "", Odt, "x", "application/zip",
     "application/vnd.oasis.opendocument.text", TypeBasis::Content},
    {"libmagic's own spelling of the same type is kept", "", "echo hi\n", "run.sh",
     "text/x-shellscript", "text/x-shellscript", TypeBasis::Name},
    {"libmagic's kind of text unrelated to the name's wins", "", "int main;\n", "main.cpp",
     "text/x-java", "text/x-java", TypeBasis::Magic},
    {"a later version of a format than the database knows takes the name's type", "",
     Hex("89 50 4E 48 0D 0A 1A 0A"), "photo.png", "", "image/png", TypeBasis::Name},
    {"no bytes are said as libmagic says them", "", "", "notes.txt", "inode/x-empty",
     "inode/x-empty", TypeBasis::Text},
    {"libmagic's unknown data changes nothing", "", Zip, "x", "application/octet-stream",
     "application/zip", TypeBasis::Content},
};

TEST_F(TypeVerdictTest, ContentFirstThenTheNameThenLibmagic) {
  for (const TypeCase& c : TypeCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    // The innermost call runs first: each stage receives the verdict of the one before and may
    // replace it.
    const TypeVerdict verdict = judge_.WithMagic(
        judge_.WithName(judge_.OfContent(c.HeaderMime, c.Head), c.FileName, c.Head), c.MagicMime);
    EXPECT_EQ(verdict.Mime, c.Mime);
    EXPECT_EQ(verdict.Basis, c.Basis);
  }
}

struct MisfitCase {
  std::string_view Name;
  TypeVerdict Content;
  std::string_view FileName;
  bool Misfits;
};

// The .zip row fits through the subclass line in SmallDatabase. README matches none of its
// patterns, so there is no claim for the content to contradict.
const MisfitCase MisfitCases[] = {
    {"a ZIP named .png misfits", {"application/zip", TypeBasis::Magic}, "a.png", true},
    {"a kind of ZIP named .zip fits",
     {"application/vnd.oasis.opendocument.text", TypeBasis::Magic},
     "a.zip",
     false},
    {"a shell script in libmagic's words named .png misfits",
     {"text/x-shellscript", TypeBasis::Magic},
     "a.png",
     true},
    {"binary data under a text-only name misfits",
     {"application/octet-stream", TypeBasis::Text},
     "notes.txt",
     true},
    {"binary data under a binary name fits",
     {"application/octet-stream", TypeBasis::Text},
     "vault.kdbx",
     false},
    {"no bytes fit any name", {"application/x-zerosize", TypeBasis::Text}, "a.png", false},
    {"a name that claims nothing never misfits", {"image/png", TypeBasis::Magic}, "README", false},
};

TEST_F(TypeVerdictTest, NamesMisfitTheContentsType) {
  for (const MisfitCase& c : MisfitCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    EXPECT_EQ(judge_.Misfits(c.Content, c.FileName), c.Misfits);
  }
}

TEST(HoldsBinaryData, ZeroBytesButNotWideTextNorNothingAtAll) {
  std::string utf16;
  // Little-endian UTF-16 without a byte order mark: p becomes 70 00. The braces make a string of
  // these two characters; parentheses would ask for c copies of the zero.
  for (const char c : std::string("plain words in sixteen bits\n")) utf16 += std::string{c, '\0'};
  std::string utf32;
  // Big-endian UTF-32, with the zeros in front: w becomes 00 00 00 77.
  for (const char c : std::string("words\n")) utf32 += std::string{'\0', '\0', '\0', c};
  EXPECT_TRUE(HoldsBinaryData(Hex("7F 45 4C 46 02 01 01 00 00 00")));
  EXPECT_FALSE(HoldsBinaryData("plain text\n"));
  EXPECT_FALSE(HoldsBinaryData(utf16));
  EXPECT_FALSE(HoldsBinaryData(utf32));
  EXPECT_FALSE(HoldsBinaryData(std::string(64, '\0')));
}

}  // namespace
}  // namespace tarvolin::magic
