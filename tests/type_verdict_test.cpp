// The judge's rules on a small database of their own, then the faults of the
// system's database that the judge mends, each on bytes built here.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "identify/header/format.h"
#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "magic/mime_database.h"
#include "magic/type_verdict.h"
#include "support/fixtures.h"
#include "verdict/elf_kind.h"
#include "verdict/judge.h"
#include "verdict/xml_root.h"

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

// Offset 30 falls among the zeros here, so the nested rule fails and the plain ZIP rule decides.
// These strings must stay above TypeCases, which copies them during initialisation, in order of
// definition.
const std::string Zip = Hex("50 4B 03 04 14 00 00 00") + std::string(40, '\0');
// 8 bytes and 22 zeros put mimetype at offset 30, where the nested rule looks.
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
    {"libmagic's spelling of the same type is the database's", nullptr, "echo hi\n", "run.sh",
     "text/x-shellscript", "application/x-shellscript", Witness::Name, false},
    {"libmagic's kind of text never replaces the name's", nullptr, "int main;\n", "main.cpp",
     "text/x-java", "text/x-c++src", Witness::Name, false},
    {"libmagic's kind of text types a nameless text", nullptr, "int main;\n", "main", "text/x-java",
     "text/x-java", Witness::Magic, false},
    {"a later version of a format than the database knows takes the name's type", nullptr,
     Hex("89 50 4E 48 0D 0A 1A 0A"), "photo.png", "", "image/png", Witness::Name, false},
    {"no bytes are the database's zero-size type whatever libmagic says", nullptr, "", "notes.txt",
     "inode/x-empty", "application/x-zerosize", Witness::Text, false},
    {"a script's line names its kind over the name's kind of text", nullptr, "#!/bin/sh\necho hi\n",
     "notes.txt", "", "application/x-shellscript", Witness::Content, false},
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

// A directory that names a type decides it over the name's claims: a kind
// the directory tells by its markers and did not find (a ZIP named .docx), a
// family, a sibling.
TEST_F(JudgeTest, AContainersDirectoryStandsOverTheKindsItTells) {
  struct FamilyCase {
    std::string_view Container;
    std::string_view FileName;
    std::string_view Mime;
    Witness Basis;
    Confidence Sure;
    bool Mismatch;
  };
  constexpr std::string_view Docx =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
  const FamilyCase cases[] = {
      {"application/zip", "report.docx", "application/zip", Witness::Container, Confidence::Certain,
       false},
      {"application/zip", "lib.zip", "application/zip", Witness::Container, Confidence::Certain,
       false},
      {"application/zip", "a.png", "application/zip", Witness::Container, Confidence::Certain,
       true},
      {Docx, "lib.zip", Docx, Witness::Container, Confidence::Certain, false},
      {Docx, "letter.odt", Docx, Witness::Container, Confidence::Certain, true},
  };
  for (const FamilyCase& c : cases) {
    Evidence evidence;
    evidence.Header = &ZipFormat;
    evidence.Head = Zip;
    evidence.ContainerMime = c.Container;
    evidence.Name = c.FileName;
    const Verdict verdict = judge_.Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.FileName;
    EXPECT_EQ(verdict.Basis, c.Basis) << c.FileName;
    EXPECT_EQ(verdict.Sure, c.Sure) << c.FileName;
    EXPECT_EQ(verdict.Mismatch, c.Mismatch) << c.FileName;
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

// On the system's database: what it gets wrong on its own, and the judge
// mends, on bytes built here.
struct SystemCase {
  std::string_view Why;
  const Format* Header;
  std::string Head;
  std::string_view FileName;
  std::string_view MagicMime;
  std::string_view Mime;
  bool Mismatch;
};

constexpr Format MpegFormat{"mpeg", "video/mpeg", "mpg mpeg"};
constexpr Format PostScriptFormat{"ps", "application/postscript", "ps eps ai"};

// An ICC profile's header of 435 bytes, whose length reads as an MPEG
// sequence header's start code.
std::string IccProfile() {
  std::string profile = Hex("00 00 01 B3 00 00 00 00 02 10 00 00 6D 6E 74 72 47 52 41 59");
  profile.resize(36, '\0');
  profile += "acspAPPL";
  profile.resize(435, '\0');
  return profile;
}

TEST(JudgeOnTheSystemsDatabase, MendsWhatTheDatabaseAloneGetsWrong) {
  if (magic::MimeDatabase::System().TypesOfEnding("a.png").empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  const std::string sqlite =
      std::string("SQLite format 3\0", 16) + Hex("10 00 01 01 00 40 20 20") + std::string(76, '\0');
  const std::string pyc =
      Hex("6F 0D 0D 0A 00 00 00 00") + std::string(8, '\0') + "<html>" + std::string(20, '\0');
  const SystemCase cases[] = {
      {"a .c file is C, not C++", nullptr, "int main(void){return 0;}\n", "a.c", "", "text/x-csrc",
       false},
      {"an SQLite database named .json is typed SQLite and flagged", nullptr, sqlite, "d.json", "",
       "application/vnd.sqlite3", true},
      {"bytecode holding \"<html\" is no HTML", nullptr, pyc, "module.pyc", "",
       "application/x-python-bytecode", false},
      {"font metrics are font metrics", nullptr, "StartFontMetrics 4.1\nFontName Symbol\n",
       "symbol.afm", "", "application/x-font-afm", false},
      {"an ICC profile is no MPEG video", &MpegFormat, IccProfile(), "sgray.icc", "",
       "application/vnd.iccprofile", false},
      {"a Type 1 font named .t1 fits its name", &PostScriptFormat,
       "%!PS-AdobeFont-1.0: NimbusRoman-Regular 1.00\n%%Title: x\n", "NimbusRoman-Regular.t1", "",
       "application/x-font-type1", false},
      {"libmagic's language guess never replaces the name's", nullptr,
       "program Hello;\nbegin\n  writeln('hi')\nend.\n", "hello.pas", "text/x-algol68",
       "text/x-pascal", false},
      {"libmagic's JavaScript is no Markdown file's type", nullptr, "# vm\n\nvar x = 1;\n", "vm.md",
       "application/javascript", "text/markdown", false},
      {"libmagic's C on a configuration file is no C", nullptr, "[section]\nkey=value\n",
       "pcmanfm.conf", "text/x-c", "text/plain", false},
      {"a JavaScript file with 'use strict' is JavaScript", nullptr, "'use strict';\nf();\n",
       "app.js", "", "application/javascript", false},
      {"an icon cache is no TrueType font", nullptr,
       Hex("00 01 00 00 00 00 00 0C 00 01 DD 64 00 00 02 2D") + std::string(32, '\0'),
       "icon-theme.cache", "", "application/octet-stream", false},
      {"a TrueType font's table directory holds together", nullptr,
       Hex("00 01 00 00 00 10 01 00 00 04 00 00 46 46 54 4D") + std::string(32, '\0'), "font", "",
       "font/ttf", false},
  };
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(TestName(std::string(c.Why)));
    Evidence evidence;
    evidence.Header = c.Header;
    evidence.Head = c.Head;
    evidence.Name = c.FileName;
    if (!c.MagicMime.empty()) evidence.Magic = MagicAnswer{c.MagicMime, "said by libmagic"};
    const Verdict verdict = Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << verdict.Rule;
    EXPECT_EQ(verdict.Mismatch, c.Mismatch) << verdict.Rule;
    EXPECT_FALSE(verdict.Description.empty()) << verdict.Rule;
  }
}

// Kinds the system's database files under a container's family, which its
// directory cannot tell: the name's kind stands (an add-on under ZIP, a
// slide show given a presentation's main part), as likely. A Word document
// is a template by its own flag, which the directory reads.
TEST(JudgeOnTheSystemsDatabase, ANameRefinesTheFamilyOfAContainer) {
  if (magic::MimeDatabase::System().TypesOfEnding("a.xpi").empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  struct FamilyCase {
    std::string_view Container;
    std::string_view FileName;
    std::string_view Mime;
  };
  const FamilyCase cases[] = {
      {"application/zip", "extension.xpi", "application/x-xpinstall"},
      {"application/msword", "note.dot", "application/msword"},
      {"application/msword", "note.doc", "application/msword"},
      {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "slides.ppsx",
       "application/vnd.openxmlformats-officedocument.presentationml.slideshow"},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "letter.dotx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
      {"application/vnd.sun.xml.writer", "DocBookTemplate.stw",
       "application/vnd.sun.xml.writer.template"},
      {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "deck.pptx",
       "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      // Kinds the directory tells by their markers, which it did not find.
      {"application/zip", "plain.jar", "application/zip"},
      {"application/zip", "places.kmz", "application/zip"},
      {"application/gzip", "cut.tar.gz", "application/gzip"},
  };
  const std::string ole2 = Hex("D0 CF 11 E0 A1 B1 1A E1") + std::string(504, '\0');
  for (const FamilyCase& c : cases) {
    Evidence evidence;
    evidence.Head = c.Container == "application/msword" ? ole2 : Zip;
    evidence.ContainerMime = c.Container;
    evidence.Name = c.FileName;
    const Verdict verdict = Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.FileName;
    EXPECT_EQ(verdict.Sure, c.Mime == c.Container ? Confidence::Certain : Confidence::Likely)
        << c.FileName;
    EXPECT_FALSE(verdict.Mismatch) << c.FileName;
  }
}

// A PEM text's first line names its kind where the database's magic has no
// rule for it; a key under a certificate's name is no mismatch.
TEST(JudgeOnTheSystemsDatabase, APemTextIsTheKindItsLabelNames) {
  if (!magic::MimeDatabase::System().Knows("application/pkcs10"))
    GTEST_SKIP() << "no shared MIME database on this system";
  struct PemCase {
    std::string_view FirstLine;
    std::string_view FileName;
    std::string_view Mime;
  };
  const PemCase cases[] = {
      {"-----BEGIN PRIVATE KEY-----", "key.pem", "application/pkcs8"},
      {"-----BEGIN PRIVATE KEY-----", "", "application/pkcs8"},
      {"-----BEGIN ENCRYPTED PRIVATE KEY-----", "key.p8e", "application/pkcs8-encrypted"},
      {"-----BEGIN CERTIFICATE REQUEST-----", "request.csr", "application/pkcs10"},
      {"-----BEGIN NEW CERTIFICATE REQUEST-----", "", "application/pkcs10"},
      // The database's own magic: a certificate; no label of a known kind.
      {"-----BEGIN CERTIFICATE-----", "", "application/pkix-cert"},
      {"-----BEGIN PRIVATE KEYS-----", "", "text/plain"},
      {" -----BEGIN PRIVATE KEY-----", "", "text/plain"},
  };
  for (const PemCase& c : cases) {
    const std::string text = std::string(c.FirstLine) +
                             "\nMIIBVQIBADANBgkqhkiG9w0BAQEFAASCAT8wggE7AgEAAkEA\n-----END-----\n";
    Evidence evidence;
    evidence.Head = text;
    evidence.Name = c.FileName;
    const Verdict verdict = Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.FirstLine << " " << c.FileName;
    EXPECT_FALSE(verdict.Mismatch) << c.FirstLine << " " << c.FileName;
  }
}

// The root element past what may come before it, and the namespace bound to
// its prefix on it.
TEST(ReadXmlRoot, FindsTheRootElementAndItsNamespace) {
  struct RootCase {
    std::string_view Head;
    bool Found;
    std::string_view LocalName;
    std::string_view Namespace;
  };
  const RootCase cases[] = {
      {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"urn:g\"><trk/>", true, "gpx",
       "urn:g"},
      {"\xEF\xBB\xBF<!-- a <b> c -->\n<!DOCTYPE k [<!ENTITY e \"x\">]>\n<k:kml xmlns='urn:d' "
       "xmlns:k='urn:k'/>",
       true, "kml", "urn:k"},
      {"<root attr=\"1\">", true, "root", ""},
      {"<k:kml xmlns=\"urn:d\">", true, "kml", ""},
      {"plain text", false, "", ""},
      {"<?xml version=\"1.0\"", false, "", ""},
      {"<unfinished", false, "", ""},
  };
  for (const RootCase& c : cases) {
    XmlRoot root;
    ASSERT_EQ(ReadXmlRoot(c.Head, root), c.Found) << c.Head;
    if (!c.Found) continue;
    EXPECT_EQ(root.LocalName, c.LocalName) << c.Head;
    EXPECT_EQ(root.Namespace, c.Namespace) << c.Head;
  }
}

// XML whose root element the database's namespaces name takes that type,
// nameless or under a name of a type it is a kind of, never over a name's
// other type.
TEST(JudgeOnTheSystemsDatabase, AnXmlDocumentIsTheKindItsRootElementNames) {
  const magic::MimeDatabase& database = magic::MimeDatabase::System();
  if (database.TypeOfRootElement("http://www.topografix.com/GPX/1/1", "gpx").empty())
    GTEST_SKIP() << "no XML namespaces in the shared MIME database on this system";
  constexpr std::string_view Gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk/></gpx>\n";
  constexpr std::string_view Kml =
      "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark/></kml>\n";
  struct XmlCase {
    std::string_view Head;
    std::string_view FileName;
    std::string_view Mime;
  };
  const XmlCase cases[] = {
      {Gpx, "", "application/gpx+xml"},
      {Gpx, "walk.xml", "application/gpx+xml"},
      {Kml, "", "application/vnd.google-earth.kml+xml"},
      {Gpx, "walk.svg", "image/svg+xml"},
      {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk/></gpx>\n", "", "application/xml"},
  };
  for (const XmlCase& c : cases) {
    Evidence evidence;
    evidence.Head = c.Head;
    evidence.Name = c.FileName;
    const Verdict verdict = Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.FileName << " " << c.Head;
    EXPECT_FALSE(verdict.Mismatch) << c.FileName;
  }
}

TEST(JudgeOnTheSystemsDatabase, DescribesATypeTheDatabaseLacksByLibmagicsWords) {
  Evidence evidence;
  evidence.Head = "BEGIN\n  print((\"hi\"))\nEND\n";
  evidence.Magic = MagicAnswer{"text/x-algol68", "Algol 68 source, ASCII text"};
  const Verdict verdict = Judge(evidence);
  EXPECT_EQ(verdict.Mime, "text/x-algol68");
  EXPECT_EQ(verdict.Basis, Witness::Magic);
  EXPECT_EQ(verdict.Sure, Confidence::Guess);
  EXPECT_EQ(verdict.Description, "Algol 68 source, ASCII text");
}

// An ELF header of Class (1: 32 bits, 2: 64), little-endian unless Big, of
// Type, with one program header of type Segment right after it.
std::string ElfHeader(int elfClass, bool big, int type, int segment) {
  const bool wide = elfClass == 2;
  std::string header(wide ? 64 : 52, '\0');
  header.replace(0, 4,
                 "\x7F"
                 "ELF");
  header[4] = static_cast<char>(elfClass);
  header[5] = big ? '\2' : '\1';
  header[6] = '\1';
  const auto put = [&](std::size_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i)
      header[at + (big ? size - 1 - i : i)] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put(16, 2, static_cast<unsigned>(type));
  put(wide ? 32 : 28, wide ? 8 : 4, static_cast<unsigned>(header.size()));  // e_phoff
  put(wide ? 54 : 42, 2, wide ? 56 : 32);                                   // e_phentsize
  put(wide ? 56 : 44, 2, 1);                                                // e_phnum
  std::string segmentHeader(wide ? 56 : 32, '\0');
  header += segmentHeader;
  put(header.size() - segmentHeader.size(), 4, static_cast<unsigned>(segment));
  return header;
}

TEST(ElfKind, TheHeaderTellsProgramsFromLibrariesObjectsAndCores) {
  constexpr int Load = 1;
  constexpr int Interpreter = 3;
  const struct {
    std::string Head;
    std::string_view Name;
    std::string_view Kind;
  } cases[] = {
      {ElfHeader(2, false, 3, Load), "libz.so.1", "application/x-sharedlib"},
      {ElfHeader(2, false, 3, Load), "plugin", "application/x-sharedlib"},
      {ElfHeader(2, false, 3, Interpreter), "ls", "application/x-executable"},
      {ElfHeader(2, false, 3, Interpreter), "libc.so.6", "application/x-sharedlib"},
      {ElfHeader(2, false, 2, Interpreter), "static-tool", "application/x-executable"},
      {ElfHeader(2, false, 1, Load), "main.o", "application/x-object"},
      {ElfHeader(2, false, 4, Load), "core", "application/x-core"},
      {ElfHeader(1, true, 3, Interpreter), "busybox", "application/x-executable"},
      {ElfHeader(1, true, 3, Load), "libc.so", "application/x-sharedlib"},
      {"\x7F"
       "ELF",
       "short", ""},
      {"plain text", "notes", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ElfKind(c.Head, c.Name), c.Kind) << c.Name;
}

TEST(JudgeOnTheSystemsDatabase, ALibraryIsJudgedAgainstBinaryNamesAloneAProgramAgainstAny) {
  if (magic::MimeDatabase::System().TypesOfEnding("a.png").empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  constexpr int Load = 1;
  constexpr int Interpreter = 3;
  const struct {
    std::string Head;
    std::string_view Name;
    bool Mismatch;
  } cases[] = {
      // A compiled module named after its source language, as Guile names them.
      {ElfHeader(2, false, 3, Load), "boot-9.go", false},
      {ElfHeader(2, false, 3, Load), "photo.jpg", true},
      {ElfHeader(2, false, 3, Interpreter), "notes.txt", true},
      {ElfHeader(2, false, 3, Interpreter), "boot-9.go", true},
  };
  for (const auto& c : cases) {
    Evidence evidence;
    evidence.Head = c.Head;
    evidence.Name = c.Name;
    EXPECT_EQ(Judge(evidence).Mismatch, c.Mismatch) << c.Name;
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
