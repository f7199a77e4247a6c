#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "container/identify_container.h"
#include "container/tar_header.h"
#include "container/zip_directory.h"
#include "support/fixtures.h"

namespace tarvolin::container {
namespace {

using testing::TestName;

std::string Fixture(std::string_view name) {
  std::ifstream in(std::string(TARVOLIN_SOURCE_DIR) + "/tests/containers/" + std::string(name),
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct FixtureCase {
  std::string_view File;
  std::string_view Mime;
};

// Every file made by tests/containers/make_fixtures.sh that names a type.
const FixtureCase FixtureCases[] = {
    {"plain.zip", "application/zip"},
    {"library.jar", "application/x-java-archive"},
    {"site.war", "application/x-java-web-archive"},
    {"suite.ear", "application/x-java-enterprise-archive"},
    {"app.apk", "application/vnd.android.package-archive"},
    {"bundle.aab", "application/x-android-app-bundle"},
    {"addon.xpi", "application/x-xpinstall"},
    {"places.kmz", "application/vnd.google-earth.kmz"},
    {"part.3mf", "model/3mf"},
    {"tool.vsix", "application/vsix"},
    {"Example.1.0.0.nupkg", "application/x-nupkg"},
    {"example-1.0-py3-none-any.whl", "application/x-wheel+zip"},
    {"example-1.0.egg", "application/x-python-egg"},
    {"note.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"note.docm", "application/vnd.ms-word.document.macroEnabled.12"},
    {"note.dotx", "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    {"sheet.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"sheet.xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
    {"sheet.xltx", "application/vnd.openxmlformats-officedocument.spreadsheetml.template"},
    {"slides.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"note.odt", "application/vnd.oasis.opendocument.text"},
    {"sheet.ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"note.epub", "application/epub+zip"},
    {"nested.zip", "application/zip"},
    {"note.doc", "application/msword"},
    {"sheet.xls", "application/vnd.ms-excel"},
    {"setup.msi", "application/x-msi"},
    {"gnu.tar", "application/x-tar"},
    {"ustar.tar", "application/x-tar"},
    {"v7.tar", "application/x-tar"},
    // What a compressed file holds is told only when asked to look inside.
    {"files.tar.gz", ""},
    {"files.7z", ""},
    {"files.cab", ""},
};

TEST(ContainerTest, FilesMadeByRealToolsGetTheirOwnType) {
  ContainerReader reader;
  for (const FixtureCase& c : FixtureCases) {
    const std::string bytes = Fixture(c.File);
    ASSERT_FALSE(bytes.empty()) << c.File;
    MemorySource source(bytes);
    const ContainerVerdict& verdict = reader.Identify(source);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.File;
    EXPECT_EQ(verdict.Problem, "") << c.File;
    if (verdict.Found()) {
      EXPECT_NE(verdict.Description, "") << c.File;
    }
  }
}

// The names libarchive lists, in the order of the directory.
std::vector<std::string> NamesByLibarchive(const std::string& bytes) {
  std::vector<std::string> names;
  archive* reader = archive_read_new();
  archive_read_support_format_zip_seekable(reader);
  if (archive_read_open_memory(reader, bytes.data(), bytes.size()) == ARCHIVE_OK) {
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
      names.emplace_back(archive_entry_pathname(entry));
  }
  archive_read_free(reader);
  return names;
}

TEST(ContainerTest, TheCentralDirectoryListsWhatLibarchiveLists) {
  for (const FixtureCase& c : FixtureCases) {
    const std::string bytes = Fixture(c.File);
    ZipDirectory directory;
    MemorySource source(bytes);
    if (!bytes.starts_with("PK")) continue;
    ASSERT_TRUE(directory.Read(source)) << c.File;
    std::vector<std::string> names;
    for (const ZipDirectory::Entry& entry : directory.Entries()) names.emplace_back(entry.Name);
    EXPECT_EQ(names, NamesByLibarchive(bytes)) << c.File;
  }
}

// A small ZIP written entry by entry, stored, so that its records can be
// bent out of shape.
struct ZipEntry {
  std::string Name;
  std::string Content;
};

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

struct BuiltZip {
  std::string Bytes;
  std::size_t DirectoryOffset = 0;
  // Where each central directory entry's local header offset is written.
  std::vector<std::size_t> OffsetFields;
  std::size_t EndOffset = 0;
};

BuiltZip BuildZip(const std::vector<ZipEntry>& entries) {
  BuiltZip zip;
  std::vector<std::uint32_t> offsets;
  for (const ZipEntry& entry : entries) {
    offsets.push_back(static_cast<std::uint32_t>(zip.Bytes.size()));
    zip.Bytes += "PK\x03\x04";
    Put16(zip.Bytes, 10);  // version
    Put16(zip.Bytes, 0);   // flags
    Put16(zip.Bytes, 0);   // stored
    Put32(zip.Bytes, 0);   // time and date
    Put32(zip.Bytes, 0);   // crc, unchecked here
    Put32(zip.Bytes, static_cast<std::uint32_t>(entry.Content.size()));
    Put32(zip.Bytes, static_cast<std::uint32_t>(entry.Content.size()));
    Put16(zip.Bytes, static_cast<std::uint32_t>(entry.Name.size()));
    Put16(zip.Bytes, 0);
    zip.Bytes += entry.Name + entry.Content;
  }
  zip.DirectoryOffset = zip.Bytes.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    zip.Bytes += "PK\x01\x02";
    Put16(zip.Bytes, 20);
    Put16(zip.Bytes, 10);
    Put16(zip.Bytes, 0);
    Put16(zip.Bytes, 0);
    Put32(zip.Bytes, 0);
    Put32(zip.Bytes, 0);
    Put32(zip.Bytes, static_cast<std::uint32_t>(entries[i].Content.size()));
    Put32(zip.Bytes, static_cast<std::uint32_t>(entries[i].Content.size()));
    Put16(zip.Bytes, static_cast<std::uint32_t>(entries[i].Name.size()));
    Put16(zip.Bytes, 0);  // extra
    Put16(zip.Bytes, 0);  // comment
    Put16(zip.Bytes, 0);  // disk
    Put16(zip.Bytes, 0);  // internal attributes
    Put32(zip.Bytes, 0);  // external attributes
    zip.OffsetFields.push_back(zip.Bytes.size());
    Put32(zip.Bytes, offsets[i]);
    zip.Bytes += entries[i].Name;
  }
  zip.EndOffset = zip.Bytes.size();
  zip.Bytes += "PK\x05\x06";
  Put16(zip.Bytes, 0);
  Put16(zip.Bytes, 0);
  Put16(zip.Bytes, static_cast<std::uint32_t>(entries.size()));
  Put16(zip.Bytes, static_cast<std::uint32_t>(entries.size()));
  Put32(zip.Bytes, static_cast<std::uint32_t>(zip.EndOffset - zip.DirectoryOffset));
  Put32(zip.Bytes, static_cast<std::uint32_t>(zip.DirectoryOffset));
  Put16(zip.Bytes, 0);
  return zip;
}

void Poke32(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::string field;
  Put32(field, value);
  bytes.replace(at, 4, field);
}

struct ZipCase {
  std::string Name;
  std::string Bytes;
  std::string Mime;
  std::string Problem;
};

std::vector<ZipCase> ZipCases() {
  const std::vector<ZipEntry> jar = {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
                                     {"a.class", "code"}};
  std::vector<ZipCase> cases;
  cases.push_back(
      {"a jar built here is a jar", BuildZip(jar).Bytes, "application/x-java-archive", ""});
  {
    BuiltZip zip = BuildZip({{"mimetype", "application/vnd.oasis.opendocument.text"}});
    cases.push_back({"a stored mimetype names the type", zip.Bytes,
                     "application/vnd.oasis.opendocument.text", ""});
  }
  cases.push_back({"a mimetype that is no MIME name names nothing",
                   BuildZip({{"mimetype", "not a type\x01"}}).Bytes, "application/zip", ""});
  {
    std::string bytes = "#!/bin/sh\nexit 0\n" + BuildZip(jar).Bytes;
    // A self-extracting program keeps its offsets from the ZIP's own start.
    cases.push_back({"a ZIP behind a program is still read", "PK\x03\x04" + bytes.substr(4),
                     "application/x-java-archive", ""});
  }
  {
    BuiltZip zip = BuildZip(jar);
    Poke32(zip.Bytes, zip.Bytes.size() - 6, 0x7FFFFFF0);
    cases.push_back({"a central directory outside the file", zip.Bytes, "application/zip",
                     "the central directory lies outside the file"});
  }
  {
    BuiltZip zip = BuildZip(jar);
    Poke32(zip.Bytes, zip.OffsetFields[1], static_cast<std::uint32_t>(zip.DirectoryOffset));
    cases.push_back({"an entry pointing into the central directory", zip.Bytes,
                     "application/x-java-archive",
                     "an entry points into the central directory or past it"});
  }
  {
    BuiltZip zip = BuildZip(jar);
    Poke32(zip.Bytes, zip.OffsetFields[1], 0);
    cases.push_back({"two entries over the same bytes", zip.Bytes, "application/x-java-archive",
                     "entries overlap"});
  }
  {
    BuiltZip zip = BuildZip(jar);
    zip.Bytes[zip.DirectoryOffset] = 'X';
    cases.push_back({"a damaged central directory entry", zip.Bytes, "application/zip",
                     "a central directory entry is damaged"});
  }
  {
    const std::string bytes = BuildZip(jar).Bytes;
    cases.push_back({"a ZIP cut short has no directory", bytes.substr(0, bytes.size() - 30),
                     "application/zip",
                     "no central directory: the file is cut short or is no ZIP"});
  }
  cases.push_back({"an empty ZIP is a ZIP", BuildZip({}).Bytes, "application/zip", ""});
  return cases;
}

TEST(ContainerTest, ZipDirectoriesAreReadInBounds) {
  ContainerReader reader;
  for (const ZipCase& c : ZipCases()) {
    SCOPED_TRACE(TestName(c.Name));
    MemorySource source(c.Bytes);
    const ContainerVerdict& verdict = reader.Identify(source);
    EXPECT_EQ(verdict.Mime, c.Mime);
    EXPECT_EQ(verdict.Problem, c.Problem);
  }
}

TEST(ContainerTest, EntriesAreInflatedNoFurtherThanAsked) {
  // LibreOffice deflates "[Content_Types].xml": read whole, and cut at 100.
  const std::string bytes = Fixture("note.docx");
  MemorySource source(bytes);
  ZipDirectory directory;
  ASSERT_TRUE(directory.Read(source));
  for (const ZipDirectory::Entry& entry : directory.Entries()) {
    if (entry.Name != "[Content_Types].xml") continue;
    ASSERT_EQ(entry.Method, 8);
    std::string content;
    EXPECT_TRUE(directory.ReadEntry(source, entry, content));
    EXPECT_EQ(content.size(), entry.UncompressedSize);
    EXPECT_TRUE(content.starts_with("<?xml"));
    EXPECT_TRUE(directory.ReadEntry(source, entry, content, 100));
    EXPECT_EQ(content.size(), 100U);
  }
}

// A compound file of 512-byte sectors: the header, one allocation table
// sector (sector 0) and one directory sector (sector 1), whose chain the
// table ends unless Next says otherwise.
std::string BuildCompoundFile(const std::vector<std::string>& names, std::string classId = {},
                              std::uint32_t next = 0xFFFFFFFE, std::uint32_t firstDirectory = 1) {
  std::string header(512, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  header.replace(0x1A, 2, "\x03\x00", 2);
  header.replace(0x1C, 2, "\xFE\xFF");
  header.replace(0x1E, 2, "\x09\x00", 2);
  Poke32(header, 0x2C, 1);
  Poke32(header, 0x30, firstDirectory);
  Poke32(header, 0x44, 0xFFFFFFFE);
  for (std::size_t i = 0; i < 109; ++i) Poke32(header, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  std::string table(512, '\xFF');
  Poke32(table, 0, 0xFFFFFFFD);  // the table's own sector
  Poke32(table, 4, next);
  std::string directory(512, '\0');
  std::vector<std::string> all = {"Root Entry"};
  all.insert(all.end(), names.begin(), names.end());
  for (std::size_t i = 0; i < all.size() && i < 4; ++i) {
    std::string entry(128, '\0');
    for (std::size_t c = 0; c < all[i].size(); ++c) entry[2 * c] = all[i][c];
    entry[0x40] = static_cast<char>(2 * all[i].size() + 2);
    entry[0x42] = i == 0 ? 5 : 2;
    if (i == 0 && !classId.empty()) entry.replace(0x50, 16, classId);
    directory.replace(128 * i, 128, entry);
  }
  return header + table + directory;
}

struct CompoundCase {
  std::string Name;
  std::string Bytes;
  std::string Mime;
  std::string Problem;
};

TEST(ContainerTest, CompoundFilesAreNamedByTheirDirectory) {
  const std::string msi{"\x84\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16};
  const CompoundCase cases[] = {
      {"a Word document", BuildCompoundFile({"WordDocument", "1Table"}), "application/msword", ""},
      {"an Excel 97 workbook", BuildCompoundFile({"Workbook"}), "application/vnd.ms-excel", ""},
      {"an Excel 5 workbook", BuildCompoundFile({"Book"}), "application/vnd.ms-excel", ""},
      {"a PowerPoint presentation", BuildCompoundFile({"Current User", "PowerPoint Document"}),
       "application/vnd.ms-powerpoint", ""},
      {"a Visio drawing", BuildCompoundFile({"VisioDocument"}), "application/vnd.visio", ""},
      {"a Publisher document", BuildCompoundFile({"Quill", "Contents"}),
       "application/vnd.ms-publisher", ""},
      {"an Outlook message", BuildCompoundFile({"__nameid_version1.0", "__properties_version1.0"}),
       "application/vnd.ms-outlook", ""},
      {"an installer by its class id", BuildCompoundFile({"x"}, msi), "application/x-msi", ""},
      {"a compound file of other streams", BuildCompoundFile({"Contents"}),
       "application/x-ole-storage", ""},
      {"a directory chain that loops", BuildCompoundFile({"WordDocument"}, {}, 1),
       "application/msword", "the directory's sector chain loops"},
      {"a directory outside the file", BuildCompoundFile({"WordDocument"}, {}, 0xFFFFFFFE, 900),
       "application/x-ole-storage", "a sector chain points outside the file"},
      {"a directory chain that runs off the file", BuildCompoundFile({"WordDocument"}, {}, 77),
       "application/msword", "a sector chain points outside the file"},
  };
  ContainerReader reader;
  for (const CompoundCase& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    MemorySource source(c.Bytes);
    const ContainerVerdict& verdict = reader.Identify(source);
    EXPECT_EQ(verdict.Mime, c.Mime);
    EXPECT_EQ(verdict.Problem, c.Problem);
  }
}

TEST(ContainerTest, TarHeadersByMagicOrChecksum) {
  const std::string v7 = Fixture("v7.tar");
  std::string wrongSum = v7;
  wrongSum[0] ^= 1;
  std::string text(512, 'a');
  const struct {
    std::string Name;
    std::string Head;
    bool Tar;
  } cases[] = {
      {"a POSIX header", Fixture("ustar.tar"), true},
      {"a GNU header", Fixture("gnu.tar"), true},
      {"an old header by its checksum", v7, true},
      {"an old header whose checksum is off", wrongSum, false},
      {"text is no tar", text, false},
      {"a zeroed block is no tar", std::string(512, '\0'), false},
      {"a header cut short is no tar", v7.substr(0, 511), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTarHeader(c.Head), c.Tar) << c.Name;
}

}  // namespace
}  // namespace tarvolin::container
