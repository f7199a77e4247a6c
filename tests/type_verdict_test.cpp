// The judge's rules on a small database of their own, then the faults of the
// system's database that the judge mends, each on bytes built here.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "identify/header/format.h"
#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "magic/mime_database.h"
#include "magic/type_verdict.h"
#include "support/fixtures.h"
#include "verdict/judge.h"

namespace tarvolin::verdict {
namespace {

using testing::Hex;
using testing::TestName;

// A database of a few types: ZIP and a kind of it with magic, PNG with
// magic, a kind of ZIP known by name alone, text kinds, and a type with no
// magic for unknown bytes to take from a name.
magic::MimeDatabase SmallDatabase() {
  magic::MimeDatabase database;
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
  database.AddSubclasses(
      "application/vnd.oasis.opendocument.text application/zip\n"
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document application/zip\n"
      "text/x-python text/plain\n"
      "text/x-makefile text/plain\n"
      "application/x-shellscript text/plain\n");
  return database;
}

magic::DatabaseMagic SmallMagic() {
  using namespace std::literals;
  magic::DatabaseMagic magic;
  std::string text("MIME-Magic\0\n"sv);
  text += "[70:application/vnd.oasis.opendocument.text]\n"sv;
  text += ">0=\0\x04PK\x03\x04\n1>30=\0\x08mimetype\n"sv;
  text += "[60:application/zip]\n>0=\0\x04PK\x03\x04\n"sv;
  text += "[50:image/png]\n>0=\0\x04\x89PNG\n"sv;
  text += "[50:application/x-shellscript]\n>0=\0\x09#!/bin/sh\n"sv;
  EXPECT_TRUE(magic.Add(text));
  return magic;
}

constexpr Format ZipFormat{"zip", "application/zip", "zip"};

class JudgeTest : public ::testing::Test {
 protected:
  magic::MimeDatabase database_ = SmallDatabase();
  magic::ContentSniffer sniffer_{SmallMagic()};
  TypeJudge judge_{database_, sniffer_};
};

struct TypeCase {
  std::string_view Name;
  const Format* Header;
  std::string Head;
  std::string_view FileName;
  std::string_view MagicMime;
  std::string_view Mime;
  Witness Basis;
  bool Mismatch;
};

const std::string Zip = Hex("50 4B 03 04 14 00 00 00") + std::string(40, '\0');
const std::string Odt = Hex("50 4B 03 04 14 00 00 00") + std::string(22, '\0') + "mimetype";
const std::string Binary = Hex("00 01 02 03 FE FF");

const TypeCase TypeCases[] = {
    {"a firm header verdict keeps its type", &ZipFormat, Zip, "data", "", "application/zip",
     Witness::Header, false},
    {"the database's magic finds a kind of the header's type", &ZipFormat, Odt, "x", "",
     "application/vnd.oasis.opendocument.text", Witness::Content, false},
    {"without a header verdict the database's magic types binary content", nullptr, Zip, "x", "",
     "application/zip", Witness::Content, false},
    {"a name whose type is a kind of the content's refines it", &ZipFormat, Zip, "report.docx", "",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document", Witness::Name,
     false},
    {"a name whose type is no kind of the content's is a mismatch", nullptr, Zip, "photo.png", "",
     "application/zip", Witness::Content, true},
    {"text takes a kind of text from its name", nullptr, "import os\n", "tool.py", "",
     "text/x-python", Witness::Name, false},
    {"a whole name types text", nullptr, "all:\n\tmake\n", "Makefile", "", "text/x-makefile",
     Witness::Name, false},
    {"unknown bytes take the type of a name without magic rules", nullptr, Binary, "vault.kdbx", "",
     "application/x-keepass2", Witness::Name, false},
    {"unknown bytes do not take the type of a name whose magic did not hold", nullptr, Binary,
     "photo.png", "", "application/octet-stream", Witness::Text, false},
    {"binary data under a name that claims only text is a mismatch where libmagic knows it not",
     nullptr, Binary, "notes.txt", "application/octet-stream", "application/octet-stream",
     Witness::Text, true},
    {"binary data under a name that claims only text is only a guess without libmagic", nullptr,
     Binary, "notes.txt", "", "application/octet-stream", Witness::Text, false},
    {"a script under a picture's name is a mismatch", nullptr, "#!/bin/sh\necho hi\n", "cat.png",
     "", "application/x-shellscript", Witness::Content, true},
    {"no bytes keep the zero-size type under any name", nullptr, "", "a.png", "",
     "application/x-zerosize", Witness::Text, false},
    {"libmagic's finer type wins", nullptr, Zip, "x", "application/vnd.oasis.opendocument.text",
     "application/vnd.oasis.opendocument.text", Witness::Magic, false},
    {"libmagic's binary type wins over the bare fallbacks", nullptr, Binary, "x", "image/x-thing",
     "image/x-thing", Witness::Magic, false},
    {"libmagic's coarser type does not win", nullptr, Odt, "x", "application/zip",
     "application/vnd.oasis.opendocument.text", Witness::Content, false},
    {"libmagic's own spelling of the same type is kept", nullptr, "echo hi\n", "run.sh",
     "text/x-shellscript", "text/x-shellscript", Witness::Name, false},
    {"libmagic's kind of text never replaces the name's", nullptr, "int main;\n", "main.cpp",
     "text/x-java", "text/x-c++src", Witness::Name, false},
    {"libmagic's kind of text types a nameless text", nullptr, "int main;\n", "main", "text/x-java",
     "text/x-java", Witness::Magic, false},
    {"a later version of a format than the database knows takes the name's type", nullptr,
     Hex("89 50 4E 48 0D 0A 1A 0A"), "photo.png", "", "image/png", Witness::Name, false},
    {"no bytes are said as libmagic says them", nullptr, "", "notes.txt", "inode/x-empty",
     "inode/x-empty", Witness::Text, false},
    {"libmagic's unknown data changes nothing", nullptr, Zip, "x", "application/octet-stream",
     "application/zip", Witness::Content, false},
};

TEST_F(JudgeTest, DecidesByTheFirstRuleThatHolds) {
  for (const TypeCase& c : TypeCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    Evidence evidence;
    evidence.Header = c.Header;
    evidence.Head = c.Head;
    evidence.Name = c.FileName;
    if (!c.MagicMime.empty()) evidence.Magic = MagicAnswer{c.MagicMime, "said by libmagic"};
    const Verdict verdict = judge_.Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << verdict.Rule;
    EXPECT_EQ(verdict.Basis, c.Basis) << verdict.Rule;
    EXPECT_EQ(verdict.Mismatch, c.Mismatch) << verdict.Rule;
    EXPECT_FALSE(verdict.Rule.empty());
  }
}

TEST_F(JudgeTest, ListsTheCandidatesOnlyWhereWitnessesDisagree) {
  Evidence evidence;
  evidence.Head = Zip;
  evidence.Name = "photo.png";
  const Verdict disagreed = judge_.Judge(evidence);
  ASSERT_EQ(disagreed.Candidates.size(), 2U);
  EXPECT_EQ(disagreed.Candidates[0].Mime, "application/zip");
  EXPECT_EQ(disagreed.Candidates[0].By, Witness::Content);
  EXPECT_EQ(disagreed.Candidates[1].Mime, "image/png");
  EXPECT_EQ(disagreed.Candidates[1].By, Witness::Name);
  EXPECT_EQ(disagreed.Sure, Confidence::Certain);
  evidence.Name = "archive.zip";
  EXPECT_TRUE(judge_.Judge(evidence).Candidates.empty());
}

TEST_F(JudgeTest, AContainersDirectoryDecidesAndJudgesTheName) {
  Evidence evidence;
  evidence.Header = &ZipFormat;
  evidence.Head = Zip;
  evidence.ContainerMime =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  evidence.ContainerDescription = "Word document";
  for (const auto& [name, mismatch] :
       {std::pair{"report.docx", false}, std::pair{"lib.zip", false}, std::pair{"a.png", true}}) {
    evidence.Name = name;
    const Verdict verdict = judge_.Judge(evidence);
    EXPECT_EQ(verdict.Mime, evidence.ContainerMime) << name;
    EXPECT_EQ(verdict.Basis, Witness::Container) << name;
    EXPECT_EQ(verdict.Description, "Word document") << name;
    EXPECT_EQ(verdict.Mismatch, mismatch) << name;
  }
}

// The file system's kind of file decides before any content or name, is
// never a mismatch, and a read disk or a file with bytes is judged by them.
TEST_F(JudgeTest, TheKindOfFileDecidesWhatHasNoContent) {
  struct KindCase {
    FileKind Kind;
    std::string_view Head;
    std::string_view Mime;
  };
  const KindCase cases[] = {
      {FileKind::Directory, "", "inode/directory"},
      {FileKind::Fifo, "", "inode/fifo"},
      {FileKind::Socket, "", "inode/socket"},
      {FileKind::CharDevice, "", "inode/chardevice"},
      {FileKind::BlockDevice, "", "inode/blockdevice"},
      {FileKind::Symlink, "", "inode/symlink"},
      {FileKind::Regular, "", "inode/x-empty"},
      {FileKind::BlockDevice, Zip, "application/zip"},
      {FileKind::Regular, Zip, "application/zip"},
      {FileKind::Unknown, "", "application/x-zerosize"},
  };
  for (const KindCase& c : cases) {
    Evidence evidence;
    evidence.Kind = c.Kind;
    evidence.Head = c.Head;
    evidence.Name = "photo.png";
    const Verdict verdict = judge_.Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << verdict.Rule;
    EXPECT_FALSE(verdict.Mismatch && c.Head.empty()) << c.Mime;
    if (c.Mime == "inode/x-empty") {
      EXPECT_EQ(verdict.Description, "empty file");
    }
    if (c.Mime.starts_with("inode/")) {
      EXPECT_EQ(verdict.Basis, Witness::Inode) << c.Mime;
    }
  }
}

TEST(HoldsBinaryData, ZeroBytesButNotWideTextNorNothingAtAll) {
  std::string utf16;
  for (const char c : std::string("plain words in sixteen bits\n")) utf16 += std::string{c, '\0'};
  std::string utf32;
  for (const char c : std::string("words\n")) utf32 += std::string{'\0', '\0', '\0', c};
  EXPECT_TRUE(magic::HoldsBinaryData(Hex("7F 45 4C 46 02 01 01 00 00 00")));
  EXPECT_FALSE(magic::HoldsBinaryData("plain text\n"));
  EXPECT_FALSE(magic::HoldsBinaryData(utf16));
  EXPECT_FALSE(magic::HoldsBinaryData(utf32));
  EXPECT_FALSE(magic::HoldsBinaryData(std::string(64, '\0')));
}

}  // namespace
}  // namespace tarvolin::verdict
