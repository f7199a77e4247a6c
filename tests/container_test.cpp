#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "container/compressed_kinds.h"
#include "container/container_types.h"
#include "container/identify_container.h"
#include "container/members.h"
#include "container/tar_header.h"
#include "container/uncompress.h"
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
    {"page.xps", "application/vnd.ms-xpsdocument"},
    {"page.oxps", "application/oxps"},
    {"note.odt", "application/vnd.oasis.opendocument.text"},
    {"sheet.ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"note.epub", "application/epub+zip"},
    {"nested.zip", "application/zip"},
    {"note.doc", "application/msword"},
    // A template by its file information block, in the mini stream or not.
    {"note.dot", "application/msword-template"},
    {"letter.dot", "application/msword-template"},
    {"sheet.xls", "application/vnd.ms-excel"},
    {"setup.msi", "application/x-msi"},
    {"gnu.tar", "application/x-tar"},
    {"ustar.tar", "application/x-tar"},
    {"v7.tar", "application/x-tar"},
    // A compressed tar or SVG image by its start, decoded from the head.
    {"files.tar.gz", "application/x-compressed-tar"},
    {"files.tar.bz2", "application/x-bzip-compressed-tar"},
    {"files.tar.xz", "application/x-xz-compressed-tar"},
    {"files.tar.zst", "application/x-zstd-compressed-tar"},
    {"files.tar.lz", "application/x-lzip-compressed-tar"},
    {"files.tar.lz4", "application/x-lz4-compressed-tar"},
    {"files.tar.lzma", "application/x-lzma-compressed-tar"},
    {"drawing.svgz", "image/svg+xml-compressed"},
    // An lzma stream has no magic number: a clean start tells it.
    {"note.txt.lzma", "application/x-lzma"},
    // Any other compressed file is told by its signature alone.
    {"note.txt.gz", ""},
    {"files.7z", ""},
    {"files.cab", ""},
    {"zeros.zip", "application/zip"},
    {"nested-bomb.zip", "application/zip"},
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
  cases.push_back({"a database's own spelling of its type gives the registered one",
                   BuildZip({{"mimetype", "application/vnd.oasis.opendocument.base"}}).Bytes,
                   "application/vnd.oasis.opendocument.database", ""});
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
  {
    // A local header, a ZIP64 locator whose record offset is 2^64 - 16,
    // which wraps around to the file's start when the record's length is
    // added, and an end record sending the reader to it: 82 bytes.
    std::string bytes = "PK\x03\x04" + std::string(36, '\0');
    bytes += "PK\x06\x07";
    Put32(bytes, 0);
    Put32(bytes, 0xFFFFFFF0);
    Put32(bytes, 0xFFFFFFFF);
    Put32(bytes, 1);
    bytes += "PK\x05\x06";
    for (int i = 0; i < 4; ++i) Put16(bytes, i < 2 ? 0 : 0xFFFF);
    Put32(bytes, 0xFFFFFFFF);
    Put32(bytes, 0xFFFFFFFF);
    Put16(bytes, 0);
    cases.push_back({"a ZIP64 locator whose offset wraps around", bytes, "application/zip",
                     "the central directory lies outside the file"});
  }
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

// A file whose every read past its head fails, as a disk's might.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(std::string_view bytes) : bytes_(bytes) {}
  std::string_view Head() const override { return bytes_.substr(0, 64); }
  std::uint64_t Length() override { return bytes_.size(); }
  void ReadAt(std::uint64_t, std::span<char>) override {
    throw std::runtime_error("Input/output error");
  }

 private:
  std::string_view bytes_;
};

TEST(ContainerTest, TheFilesOwnReadFailuresAreNoContainerProblem) {
  const std::string bytes = BuildZip({{"a.txt", "a"}}).Bytes + std::string(200, ' ');
  FailingSource source(bytes);
  ContainerReader reader;
  EXPECT_THROW(reader.Identify(source), std::runtime_error);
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
std::string BuildCompoundFile(const std::vector<std::string>& names,
                              const std::string& classId = {}, std::uint32_t next = 0xFFFFFFFE,
                              std::uint32_t firstDirectory = 1) {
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

// Links the entries of a file of BuildCompoundFile into a tree: for each of
// the root and its names in turn, its left and right siblings and its child
// (0xFFFFFFFF: none); Storages are the entries that hold others.
std::string LinkCompoundFile(std::string file,
                             const std::vector<std::array<std::uint32_t, 3>>& links,
                             const std::vector<std::size_t>& storages = {}) {
  constexpr std::size_t Directory = 1024;
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k)
      Poke32(file, Directory + 128 * i + 0x44 + 4 * k, links[i][k]);
  }
  for (const std::size_t i : storages) file[Directory + 128 * i + 0x42] = 1;
  return file;
}

// The streams of an embedded object, kept in a storage of its own, say
// nothing of the document that holds it.
TEST(ContainerTest, CompoundFilesAreNamedByTheRootsOwnStreams) {
  constexpr std::uint32_t None = 0xFFFFFFFF;
  const struct {
    std::string Name;
    std::string Bytes;
    std::string Mime;
  } cases[] = {
      {"a workbook holding a Word document",
       LinkCompoundFile(BuildCompoundFile({"Workbook", "ObjectPool", "WordDocument"}),
                        {{None, None, 1}, {None, 2, None}, {None, None, 3}, {None, None, None}},
                        {2}),
       "application/vnd.ms-excel"},
      {"a tree whose links come back on themselves",
       LinkCompoundFile(BuildCompoundFile({"Workbook", "ObjectPool", "WordDocument"}),
                        {{None, None, 1}, {1, 2, None}, {2, 1, 3}, {3, 3, None}}, {2}),
       "application/vnd.ms-excel"},
      {"a tree that leads nowhere counts every entry",
       LinkCompoundFile(BuildCompoundFile({"Workbook", "WordDocument"}),
                        {{None, None, 9}, {None, None, None}, {None, None, None}}),
       "application/msword"},
  };
  ContainerReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    MemorySource source(c.Bytes);
    EXPECT_EQ(reader.Identify(source).Mime, c.Mime);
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

TEST(ContainerTest, CompressedStartsAreDecompressedInMemoryAndNoFurther) {
  const std::string gzip = Fixture("files.tar.gz");
  const struct {
    std::string Name;
    std::string Bytes;
    std::string Compression;
    bool Tar;
    std::size_t Length;
    bool Problem;
  } cases[] = {
      {"a tar in gzip", gzip, "gzip", true, 2048, false},
      {"a tar in bzip2", Fixture("files.tar.bz2"), "bzip2", true, 2048, false},
      {"a tar in xz", Fixture("files.tar.xz"), "xz", true, 2048, false},
      {"a tar in zstd", Fixture("files.tar.zst"), "zstd", true, 2048, false},
      {"a tar in lzip", Fixture("files.tar.lz"), "lzip", true, 2048, false},
      {"a tar in lz4", Fixture("files.tar.lz4"), "lz4", true, 2048, false},
      {"a tar in lzma", Fixture("files.tar.lzma"), "lzma", true, 2048, false},
      {"text in gzip", Fixture("note.txt.gz"), "gzip", false, 28, false},
      {"ten MiB of zeros give 64 KiB", Fixture("zeros.gz"), "gzip", false, 65536, false},
      {"a gzip cut short", gzip.substr(0, gzip.size() / 2), "gzip", false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    MemorySource source(c.Bytes);
    Uncompressed out;
    ASSERT_TRUE(Uncompress(source, out));
    EXPECT_EQ(out.Compression, c.Compression);
    if (c.Length != 0) {
      EXPECT_EQ(out.Bytes.size(), c.Length);
    }
    EXPECT_EQ(IsTarHeader(out.Bytes), c.Tar);
    EXPECT_EQ(!out.Problem.empty(), c.Problem) << out.Problem;
  }
  for (const std::string_view other : {"plain.zip", "note.doc", "ustar.tar"}) {
    const std::string bytes = Fixture(other);
    MemorySource source(bytes);
    Uncompressed out;
    EXPECT_FALSE(Uncompress(source, out)) << other;
  }
}

// The first HeadLength bytes of a file as its head; any read of the file
// beyond them fails.
class HeadOnlySource final : public ByteSource {
 public:
  HeadOnlySource(std::string_view bytes, std::size_t headLength)
      : head_(bytes.substr(0, headLength)), length_(bytes.size()) {}
  std::string_view Head() const override { return head_; }
  std::uint64_t Length() override { return length_; }
  void ReadAt(std::uint64_t, std::span<char>) override {
    throw std::runtime_error("the file was read past its head");
  }

 private:
  std::string_view head_;
  std::uint64_t length_;
};

TEST(ContainerTest, CompressedStreamsAreToldFromTheHeadAlone) {
  std::string lzmaLike = Fixture("note.txt.lzma").substr(0, 14);
  for (int i = 0; i < 200; ++i) lzmaLike += static_cast<char>(i * 97 + 13);
  const struct {
    std::string Name;
    std::string Bytes;
    std::size_t HeadLength;
    std::string_view Mime;
  } cases[] = {
      // Streams read in order decode from the head's part of them, cut
      // short in their compressed data.
      {"gzip", Fixture("files.tar.gz"), 96, "application/x-compressed-tar"},
      {"xz", Fixture("files.tar.xz"), 128, "application/x-xz-compressed-tar"},
      {"lzip", Fixture("files.tar.lz"), 96, "application/x-lzip-compressed-tar"},
      {"lzma", Fixture("files.tar.lzma"), 100, "application/x-lzma-compressed-tar"},
      {"lz4", Fixture("files.tar.lz4"), 112, "application/x-lz4-compressed-tar"},
      {"svgz", Fixture("drawing.svgz"), 100, "image/svg+xml-compressed"},
      // A block read only whole: zstd's and bzip2's.
      {"zstd cut in its block", Fixture("files.tar.zst"), 64, ""},
      {"bzip2 cut in its block", Fixture("files.tar.bz2"), 100, ""},
      {"bzip2 whose block the head holds", Fixture("files.tar.bz2"), 136,
       "application/x-bzip-compressed-tar"},
      {"a head too short for a tar header", Fixture("files.tar.gz"), 12, ""},
      {"an lzma header over other bytes", lzmaLike, 1024, ""},
  };
  ContainerReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    HeadOnlySource source(c.Bytes, c.HeadLength);
    const ContainerVerdict& verdict = reader.Identify(source);
    EXPECT_EQ(verdict.Mime, c.Mime);
    EXPECT_EQ(verdict.Problem, "");
  }
}

// Text compressed by zlib into a gzip stream.
std::string Gzip(std::string_view text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(ContainerTest, CompressedDocumentsByTheirOwnSignatures) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view Name;
    std::string_view Content;
    std::string_view Mime;
  } cases[] = {
      {"PostScript", "%!PS-Adobe-3.0\n%%Pages: 1\n", "application/x-gzpostscript"},
      {"Encapsulated PostScript", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 8\n",
       "image/x-gzeps"},
      {"PostScript whose comment names EPSF later", "%!PS-Adobe-3.0\n% EPSF-3.0\n",
       "application/x-gzpostscript"},
      {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "application/x-gzpdf"},
      {"DVI", "\xF7\x02\x01\x83\x92\xC0\x1C\x3B"sv, "application/x-gzdvi"},
      {"a PSF 1 font", "\x36\x04\x02\x10"sv, "application/x-gz-font-linux-psf"},
      {"PSF 1's magic before other bytes", "\x36\x04\xFF\x10"sv, ""},
      {"a PSF 2 font", "\x72\xB5\x4A\x86\x00\x00\x00\x00"sv, "application/x-gz-font-linux-psf"},
      {"a cpio archive", "070701000A1B2C000081A4", "application/x-cpio-compressed"},
      {"text", "plain words\n", ""},
      {"XML of another kind", "<?xml version='1.0'?><html/>", ""},
  };
  ContainerReader reader;
  for (const auto& c : cases) {
    const std::string bytes = Gzip(c.Content);
    MemorySource source(bytes);
    EXPECT_EQ(reader.Identify(source).Mime, c.Mime) << c.Name;
  }
}

// A name whose part before the compressor's ending has an ending of its own
// says what the stream holds, and the stream is not decoded: a tar named as a
// compressed man page stays what its name says, one named "data.gz" or
// nothing is told by its stream.
TEST(ContainerTest, CompressedStreamsAreDecodedWhereTheNameDoesNotTell) {
  const struct {
    std::string_view Name;
    bool Tells;
  } names[] = {
      {"", false},
      {"data.gz", false},
      {".gz", false},
      {"x.GZ", false},
      {"blob.bin", false},
      {"tar.1.gz", true},
      {"notes.txt.xz", true},
      {"files.tar.gz", true},
      {"files.TGZ", true},
      {"drawing.svgz", true},
      {"changelog.Debian.gz", true},
      {".hidden.gz", false},
  };
  for (const auto& n : names) EXPECT_EQ(NameTellsWhatIsCompressed(n.Name), n.Tells) << n.Name;
  const std::string tar = Fixture("files.tar.gz");
  ContainerReader reader;
  MemorySource source(tar);
  EXPECT_EQ(reader.Identify(source, false, "data.gz").Mime, "application/x-compressed-tar");
  EXPECT_EQ(reader.Identify(source, false, "tar.1.gz").Mime, "");
}

TEST(ContainerTest, StreamStartsStopAtTheCap) {
  const std::string zeros = Fixture("zeros.gz");
  StreamStart start;
  ASSERT_EQ(start.Begin(zeros), "gzip");
  start.Extend(std::size_t{1} << 20);
  EXPECT_EQ(start.Bytes(), std::string(MaxStreamStartBytes, '\0'));
  EXPECT_FALSE(start.Failed());
  // A stream damaged after its header fails, keeping what came before.
  std::string damaged = Fixture("files.tar.gz");
  damaged.replace(10, 8, 8, '\xFF');
  ASSERT_EQ(start.Begin(damaged), "gzip");
  start.Extend(512);
  EXPECT_TRUE(start.Failed());
  EXPECT_EQ(start.Begin("plain text"), "");
}

TEST(ContainerTest, SvgIsTheRootElementAfterTheProlog) {
  const struct {
    std::string_view Name;
    std::string_view Text;
    bool Svg;
  } cases[] = {
      {"bare", "<svg xmlns='http://www.w3.org/2000/svg'/>", true},
      {"after a declaration, a comment and a document type",
       "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- <html> -->\n"
       "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'svg11.dtd' [ <!ENTITY a '<b>'> ]>\n<svg>",
       true},
      {"with a namespace prefix", "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'>", true},
      {"another root holding svg", "<html><svg></svg></html>", false},
      {"a root named like it", "<svgfont>", false},
      {"a comment never closed", "<!-- <svg>", false},
      {"the root's name cut short", "<?xml version='1.0'?><sv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasSvgRoot(c.Text), c.Svg) << c.Name;
}

// Bytes in memory that count the reads past the head.
class CountingSource final : public ByteSource {
 public:
  CountingSource(std::string_view bytes, std::size_t headLength)
      : whole_(bytes), head_(bytes.substr(0, headLength)) {}
  std::string_view Head() const override { return head_; }
  std::uint64_t Length() override { return whole_.Length(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override {
    ++Reads;
    whole_.ReadAt(offset, into);
  }
  int Reads = 0;

 private:
  MemorySource whole_;
  std::string_view head_;
};

// A disc image of Sectors sectors, with Descriptors written from sector 16 on.
std::string DiscImage(std::size_t sectors, std::initializer_list<std::string_view> descriptors) {
  std::string image(sectors * 2048, '\0');
  std::size_t at = std::size_t{16} * 2048;
  for (const std::string_view descriptor : descriptors) {
    image.replace(at, descriptor.size(), descriptor);
    at += 2048;
  }
  return image;
}

TEST(ContainerTest, DiscImagesByTheirVolumeDescriptorsInOneRead) {
  using namespace std::string_view_literals;
  const std::string_view primary =
      "\x01"
      "CD001\x01"sv;
  const std::string_view terminator =
      "\xFF"
      "CD001\x01"sv;
  const std::string_view udfStart =
      "\x00"
      "BEA01\x01"sv;
  const std::string_view udfNsr =
      "\x00"
      "NSR03\x01"sv;
  std::string cutShort = DiscImage(200, {primary, terminator});
  cutShort.pop_back();
  const struct {
    std::string Name;
    std::string Bytes;
    bool HeadTellsNothing;
    std::string_view Mime;
    int Reads;
  } cases[] = {
      {"ISO 9660", DiscImage(200, {primary, terminator}), true, "application/x-cd-image", 1},
      {"UDF", DiscImage(200, {udfStart, udfNsr}), true, "application/x-cd-image", 1},
      {"UDF's start alone", DiscImage(200, {udfStart}), true, "", 1},
      {"a descriptor of another version",
       DiscImage(200, {"\x01"
                       "CD001\x02"sv}),
       true, "", 1},
      // Not read where the head told a type, or the file holds no whole sectors.
      {"a head with a signature", DiscImage(200, {primary}), false, "", 0},
      {"a file of part sectors", cutShort, true, "", 0},
      {"a file shorter than the descriptors", DiscImage(17, {primary}), true, "", 0},
  };
  ContainerReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    CountingSource source(c.Bytes, 4096);
    EXPECT_EQ(reader.Identify(source, c.HeadTellsNothing).Mime, c.Mime);
    EXPECT_EQ(source.Reads, c.Reads);
  }
}

// Keeps what ListMembers tells.
class MemberList final : public MemberSink {
 public:
  struct Told {
    std::string Path;
    std::string Name;
    std::string Start;
    std::uint64_t Length;
    bool Whole;
    int Depth;
  };
  std::vector<Told> Members;
  // Takes no more than this many, refusing the rest.
  std::size_t Most = SIZE_MAX;
  void TakeMember(const Member& member) override {
    Members.push_back({std::string(member.Path), std::string(member.Name),
                       std::string(member.Bytes.substr(0, 16)), member.Length, member.Whole,
                       member.Depth});
  }
  std::string_view Refusal() const override {
    return Members.size() < Most ? "" : "the sink is full";
  }
};

// A tar header block of Type for Name with Size (in octal), its checksum
// made right, and the blocks Data takes.
std::string TarEntry(std::string_view name, char type, std::uint64_t size,
                     std::string_view data = {}) {
  std::string block(512, '\0');
  block.replace(0, std::min<std::size_t>(name.size(), 100), name.substr(0, 100));
  char field[13];
  std::snprintf(field, sizeof field, "%011llo", static_cast<unsigned long long>(size));
  block.replace(124, 11, field, 11);
  block[156] = type;
  if (type == '2') block[157] = 'x';
  block.replace(257, 8, std::string_view("ustar\00000", 8));
  block.replace(148, 8, "        ");
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c);
  std::snprintf(field, sizeof field, "%06o", sum);
  block.replace(148, 7, std::string(field, 6) + '\0');
  std::string padded(data);
  padded.resize((data.size() + 511) / 512 * 512, '\0');
  return block + padded;
}

const std::string TarEnd(1024, '\0');

// Bytes in gzip, by libarchive's own writer.
std::string Gzipped(const std::string& bytes) {
  std::string out(bytes.size() + 4096, '\0');
  std::size_t used = 0;
  archive* writer = archive_write_new();
  archive_write_set_format_raw(writer);
  archive_write_add_filter_gzip(writer);
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_write_header(writer, entry);
  archive_write_data(writer, bytes.data(), bytes.size());
  archive_entry_free(entry);
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

// A tar header for one file of Size (an octal field's 12 bytes as given),
// with its checksum made right, then a block of data and the end.
std::string TarWithSize(std::string_view sizeField) {
  std::string tar = Fixture("ustar.tar");
  std::string field(sizeField);
  field.resize(12, '\0');
  tar.replace(124, 12, field);
  tar.replace(148, 8, "        ");
  unsigned sum = 0;
  for (std::size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(tar[i]);
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "%06o", sum);
  tar.replace(148, 7, std::string(checksum, 6) + '\0');
  return tar;
}

TEST(ContainerTest, MembersStreamPastWithTheirFirstBytes) {
  const struct {
    std::string File;
    std::vector<std::string> Paths;
  } cases[] = {
      {"plain.zip", {"note.txt"}},
      {"ustar.tar", {"note.txt"}},
      {"files.tar.gz", {"note.txt"}},
      {"files.tar.xz", {"note.txt"}},
      {"files.7z", {"note.txt"}},
      {"files.cab", {"note.txt"}},
      // UTF-16 in the 7z, UTF-8 whatever the locale (the tests run in C's).
      {"accented.7z", {"caf\xC3\xA9.txt"}},
      {"nested.zip",
       {"files.tar.gz", "files.tar.gz#note.txt", "note.docx", "note.docx#_rels/.rels",
        "note.docx#docProps/core.xml", "note.docx#docProps/app.xml",
        "note.docx#word/_rels/document.xml.rels", "note.docx#word/document.xml",
        "note.docx#word/styles.xml", "note.docx#word/fontTable.xml", "note.docx#word/settings.xml",
        "note.docx#[Content_Types].xml"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string bytes = Fixture(c.File);
    MemorySource source(bytes);
    MemberList list;
    std::string problem;
    ASSERT_TRUE(ListMembers(source, list, problem));
    EXPECT_EQ(problem, "");
    std::vector<std::string> paths;
    for (const auto& member : list.Members) paths.push_back(member.Path);
    EXPECT_EQ(paths, c.Paths);
    for (const auto& member : list.Members) {
      if (member.Path.ends_with("note.txt")) {
        EXPECT_EQ(member.Start, "Tarvolin contain");
        EXPECT_TRUE(member.Whole);
        EXPECT_EQ(member.Length, 28U);
      }
    }
  }
  for (const std::string_view other : {"note.txt.gz", "note.doc", "make_fixtures.sh"}) {
    const std::string bytes = Fixture(other);
    MemorySource source(bytes);
    MemberList list;
    std::string problem;
    EXPECT_FALSE(ListMembers(source, list, problem)) << other;
  }
}

TEST(ContainerTest, HostileArchivesEndTheirListingInBounds) {
  const std::string gzip = Fixture("files.tar.gz");
  const struct {
    std::string Name;
    std::string Bytes;
    MemberLimits Limits;
    std::size_t Members;
    std::string Problem;
  } cases[] = {
      // Three levels are opened: 16 + 256 + 4,096 members, none of depth 4.
      {"ZIPs nested four deep are followed three deep", Fixture("nested-bomb.zip"), {}, 4368, ""},
      {"a member expanding past the limit", Fixture("zeros.zip"),
       MemberLimits{.ExpansionBytes = 1 << 20, .ExpansionRatio = 1}, 1,
       "the members expand past the limit: the rest are not listed"},
      {"more members than the limit", Fixture("nested-bomb.zip"), MemberLimits{.MaxMembers = 20},
       20, "more than 20 members: the rest are not listed"},
      {"a gzipped tar cut short", gzip.substr(0, gzip.size() - 40), {}, 0, "?"},
      {"a tar whose member is longer than the file", TarWithSize("77777777777"), {}, 1, "?"},
      // Found by fuzzing: a 7z start header whose next header, six bytes, claims 25,856,767
      // files; libarchive asks for 2 GiB at once for their entries before it finds the
      // header short.
      {"a 7z header claiming millions of files",
       std::string("7z\xBC\xAF\x27\x1C\x00\x04\xE5\x93\x81\x20\x00\x00\x00\x00\x00\x00\x00"
                   "\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x16\x2E\x0A\x00\x01\x05\xE1\xFF\x8A\x8A",
                   38),
       {},
       0,
       "?"},
      {"a tar whose member's length is negative",
       TarWithSize(std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 12)),
       {},
       0,
       "?"},
      // The headers of links and the names of members count, as their data would.
      {"thousands of link headers",
       [] {
         std::string tar;
         for (int i = 0; i < 2000; ++i) tar += TarEntry("link" + std::to_string(i), '2', 0);
         return tar + TarEnd;
       }(),
       MemberLimits{.ExpansionBytes = 64 << 10, .ExpansionRatio = 0}, 0,
       "the members expand past the limit: the rest are not listed"},
      {"empty members with long names",
       [] {
         std::string tar;
         for (int i = 0; i < 40; ++i) {
           const std::string name = std::to_string(i) + std::string(8 << 10, 'n');
           tar += TarEntry("././@LongLink", 'L', name.size() + 1, name + '\0');
           tar += TarEntry("short", '0', 0);
         }
         return tar + TarEnd;
       }(),
       MemberLimits{.ExpansionBytes = 64 << 10, .ExpansionRatio = 0}, 7,
       "the members expand past the limit: the rest are not listed"},
      // libarchive reads the link's 4,096 bytes of zeros as the tar's end;
      // GNU tar skips them as the link's data and finds the file after.
      {"a link with data hides the file after it",
       TarEntry("link", '2', 4096, std::string(4096, '\0')) + TarEntry("after.exe", '0', 2, "MZ") +
           TarEnd,
       {},
       1,
       "the archive's reader stopped before byte 4608; the members from there on are listed "
       "from their tar headers"},
      {"link headers behind a link with data",
       [] {
         std::string tar = TarEntry("link", '2', 4096, std::string(4096, '\0'));
         for (int i = 0; i < 2000; ++i) tar += TarEntry("link" + std::to_string(i), '2', 0);
         return tar + TarEnd;
       }(),
       MemberLimits{.ExpansionBytes = 64 << 10, .ExpansionRatio = 0}, 0,
       "the members expand past the limit: the rest are not listed"},
      // libarchive refuses pax headers over a MiB.
      {"a gzipped tar whose first header is too large",
       Gzipped(
           TarEntry("PaxHeaders/a", 'x', 2 << 20, "2097152 comment=" + std::string(2 << 20, 'c')) +
           TarEntry("a.txt", '0', 1, "a") + TarEnd),
       {},
       0,
       "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TestName(c.Name));
    MemorySource source(c.Bytes);
    MemberList list;
    std::string problem;
    ASSERT_TRUE(ListMembers(source, list, problem, c.Limits));
    EXPECT_EQ(list.Members.size(), c.Members);
    if (c.Problem == "?") {
      EXPECT_NE(problem, "");
    } else {
      EXPECT_EQ(problem, c.Problem);
    }
    for (const auto& member : list.Members) EXPECT_LE(member.Depth, 3);
  }
}

TEST(ContainerTest, MemberPathsKeepTheNamesTheirArchiveStores) {
  // libarchive turns a backslash into a slash, and in the C locale gives no
  // name for one that is not ASCII; a "#" or "%" in a name is escaped in the
  // path, so that no name passes for a nesting.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"back\\x0aslash.txt", "back\\x0aslash.txt"},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"dir/a.txt", "dir/a.txt"},
      {"inner.zip#evil.exe", "inner.zip%23evil.exe"},
      {"100%23.txt", "100%2523.txt"},
  };
  std::vector<ZipEntry> entries;
  for (const auto& [name, path] : cases) entries.push_back({name, "x"});
  const std::string bytes = BuildZip(entries).Bytes;
  MemorySource source(bytes);
  MemberList list;
  std::string problem;
  ASSERT_TRUE(ListMembers(source, list, problem));
  ASSERT_EQ(list.Members.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(list.Members[k].Path, cases[k].second);
    EXPECT_EQ(list.Members[k].Name, cases[k].first);
  }
}

TEST(ContainerTest, ASinkThatTakesNoMoreEndsTheListing) {
  const std::string bytes = Fixture("nested-bomb.zip");
  MemorySource source(bytes);
  MemberList list;
  list.Most = 3;
  std::string problem;
  ASSERT_TRUE(ListMembers(source, list, problem));
  EXPECT_EQ(list.Members.size(), 3U);
  EXPECT_EQ(problem, "the sink is full");
}

}  // namespace
}  // namespace tarvolin::container
