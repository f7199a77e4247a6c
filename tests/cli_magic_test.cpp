#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "scan/analyzer.h"
#include "scan/json_record.h"
#include "scan/line_record.h"
#include "scan/long_record.h"
#include "scan/scan.h"
#include "tests/scan_to_text.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace tarvolin::scan {
namespace {

using testing::Hex;
using testing::Place;

std::string OwnProgram() { return testing::StartOfOwnProgram(magic::MagicHeadLength); }

class MagicScan : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    return scratch_.Write(name, content);
  }

  const testing::ScratchDirectory scratch_;
  const std::string root_ = scratch_.Path();
  const magic::MimeDatabase names_ =
      magic::MimeDatabase::Load(magic::MimeDatabase::DataDirectories());
};

// Whether the process has libmagic loaded, without loading it.
bool LibmagicLoaded() {
  void* library = ::dlopen(magic::LibmagicName, RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) ::dlclose(library);
  return library != nullptr;
}

// The program does not link libmagic: it is opened by the first scan that
// asks it, so that a scan without --magic does not pay for loading it.
TEST_F(MagicScan, LibmagicIsLoadedByTheFirstScanThatAsksIt) {
  Write("picture.gif", std::string("GIF89a\x02\x00\x03\x00", 10));
  const std::string list = Write("list", root_ + "/picture.gif\n");
  ASSERT_FALSE(LibmagicLoaded());
  const std::string plain = ScanToText(list, 2);
  EXPECT_EQ(plain.find("\"magic\""), std::string::npos) << plain;
  EXPECT_FALSE(LibmagicLoaded());
  const std::string asked = ScanToText(list, 2, &names_);
  EXPECT_NE(asked.find("GIF image data"), std::string::npos) << asked;
  EXPECT_TRUE(LibmagicLoaded());
}

struct Case {
  const char* Name;
  std::string Content;
  const char* FileName;
  std::optional<verdict::Witness> Basis;  // none: no mismatch
};

std::optional<verdict::Witness> MismatchBy(const FileReport& report) {
  if (!report.Type.Mismatch) return std::nullopt;
  return report.Type.MismatchBy;
}

TEST_F(MagicScan, EachVerdictCanMakeTheMismatchAndSaysSo) {
  using Basis = verdict::Witness;
  const std::string zip = Hex("50 4B 03 04 14 00 00 00 08 00") + std::string(40, 'z');
  const std::string elf = OwnProgram();
  const std::string copyright =
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n";
  const Case cases[] = {
      {"a ZIP archive named as a picture is the container's mismatch", zip, "holiday.jpg",
       Basis::Container},
      {"a program named as a picture is its ELF header's mismatch", elf, "photo.jpg",
       Basis::Header},
      {"a program named as text is its ELF header's mismatch", elf, "notes.txt", Basis::Header},
      {"a program under a library's name is none", elf, "libdemo.so", std::nullopt},
      {"a copyright file is none, its header verdict being weak", copyright, "copyright",
       std::nullopt},
      {"an empty script is none", "", "__init__.py", std::nullopt},
  };
  Analyzer analyzer(nullptr, &names_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const FileReport report = analyzer.Analyze(Write(c.FileName, c.Content));
    EXPECT_TRUE(report.MagicAsked);
    ASSERT_TRUE(report.Magic.has_value());
    EXPECT_EQ(MismatchBy(report), c.Basis) << report.Magic->Mime;
  }
}

// The database claims backups (.old, .bak) for a type of their own, and an
// Illustrator file (.ai) for a type that is no kind of PDF or PostScript.
TEST_F(MagicScan, ANameThatClaimsNoFormatOrThatTheHeaderVouchesForIsNoMismatch) {
  using Basis = verdict::Witness;
  const std::string elf = OwnProgram();
  const std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string postScript = "%!PS-Adobe-3.0\n%%Creator: hand\n%%EndComments\nshowpage\n";
  const Case cases[] = {
      {"a backup of a program", elf, "tool.old", std::nullopt},
      {"another backup of a program", elf, "tool.BAK", std::nullopt},
      {"a program's backup named as a picture", elf, "tool.old.jpg", Basis::Header},
      {"an Illustrator file that is a PDF", pdf, "logo.ai", std::nullopt},
      {"an Illustrator file that is PostScript", postScript, "logo.ai", std::nullopt},
      {"a PDF named as music", pdf, "song.mp3", Basis::Header},
  };
  Analyzer analyzer(nullptr, &names_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const FileReport report = analyzer.Analyze(Write(c.FileName, c.Content));
    ASSERT_TRUE(report.Magic.has_value());
    EXPECT_EQ(MismatchBy(report), c.Basis) << report.Magic->Mime;
  }
}

TEST_F(MagicScan, LibmagicSeesMoreThanTheHeaderChainsHead) {
  // An ISO 9660 image says so at 32769, well past the 4 KiB the chain reads.
  const std::string iso = Place({{32769, "CD001"}}, 40000);
  Analyzer analyzer(nullptr, &names_);
  const FileReport report = analyzer.Analyze(Write("disc.iso", iso));
  ASSERT_TRUE(report.Magic.has_value());
  EXPECT_EQ(report.Magic->Mime, "application/x-iso9660-image");
  EXPECT_FALSE(report.Type.Mismatch);
}

TEST_F(MagicScan, AnEmptyFileIsWhatFileCallsIt) {
  Analyzer analyzer(nullptr, &names_);
  const FileReport& report = analyzer.Analyze(Write("empty", ""));
  ASSERT_TRUE(report.Magic.has_value());
  EXPECT_EQ(report.Magic->Description, "empty");
  EXPECT_EQ(report.Magic->Mime, "inode/x-empty");
}

TEST_F(MagicScan, TheSecondOpinionLeavesTheChainsVerdictAlone) {
  const std::string paths[] = {
      Write("a.zip", Hex("50 4B 03 04 14 00 00 00 08 00") + std::string(40, 'z')),
      Write("b.txt", "plain text\r\n"),
      Write("c.jpg", OwnProgram()),
      Write("empty", ""),
      root_ + "/missing",
  };
  Analyzer plain;
  Analyzer withMagic(nullptr, &names_);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const FileReport before = plain.Analyze(path);
    const FileReport after = withMagic.Analyze(path);
    EXPECT_FALSE(before.MagicAsked);
    EXPECT_EQ(after.Header, before.Header);
    EXPECT_EQ(after.Extension, before.Extension);
    EXPECT_EQ(after.Dump, before.Dump);
    EXPECT_EQ(after.HeaderFormat, before.HeaderFormat);
    EXPECT_EQ(after.End, before.End);
  }
  const FileReport missing = withMagic.Analyze(root_ + "/missing");
  EXPECT_FALSE(missing.Magic.has_value());
  EXPECT_FALSE(missing.Failed());
}

TEST(MagicReport, EveryFormShowsTheSecondOpinionOnlyWhenAskedFor) {
  FileReport report;
  report.Path = "photo.jpg";
  report.Header = {"Could be binary (e.g. sys, bin)"};
  report.Extension = "JPEG - JFIF Compliant bitmap image";
  report.Type.Mismatch = true;
  report.MagicAsked = true;
  report.Magic =
      magic::MagicVerdict{"ELF 64-bit LSB \x1B[2Jexecutable", "application/x-executable"};
  report.Type.MismatchBy = verdict::Witness::Magic;

  std::string json;
  AppendJson(json, report);
  EXPECT_NE(
      json.find(
          "\"mismatch\": true, \"type\": null, \"basis\": \"magic\", \"magic\": {\"description\": "
          "\"ELF 64-bit LSB \\u001b[2Jexecutable\", \"mime\": "
          "\"application/x-executable\"}}"),
      std::string::npos)
      << json;
  std::string line;
  AppendLine(line, report);
  EXPECT_EQ(line,
            "photo.jpg: Could be binary (e.g. sys, bin) | JPEG - JFIF Compliant bitmap image | "
            "ELF 64-bit LSB \\x1b[2Jexecutable");
  std::string longForm;
  AppendLong(longForm, report);
  EXPECT_NE(longForm.find("  Magic:\n    ELF 64-bit LSB \\x1b[2Jexecutable\n"
                          "    application/x-executable\n"),
            std::string::npos)
      << longForm;

  report.Magic.reset();
  report.Type.Mismatch = false;
  json.clear();
  AppendJson(json, report);
  EXPECT_NE(json.find("\"basis\": null, \"magic\": null}"), std::string::npos) << json;

  report.MagicAsked = false;
  report.Type.Mismatch = true;
  json.clear();
  line.clear();
  AppendJson(json, report);
  AppendLine(line, report);
  EXPECT_EQ(json.find("\"magic\":"), std::string::npos) << json;
  // Which evidence made a mismatch is said with or without libmagic.
  EXPECT_NE(json.find("\"mismatch\": true, \"type\": null, \"basis\": \"magic\"}"),
            std::string::npos)
      << json;
  EXPECT_EQ(line,
            "photo.jpg: Could be binary (e.g. sys, bin) | JPEG - JFIF Compliant bitmap image");
}

TEST_F(MagicScan, ManyWorkersEachWithTheirOwnHandlePrintWhatOneDoes) {
  std::ofstream list(root_ + "/list");
  const std::string elf = OwnProgram();
  for (int i = 0; i < 120; ++i) {
    const std::string name = "f" + std::to_string(i) + (i % 3 == 0 ? ".png" : ".txt");
    list << Write(name, i % 2 == 0 ? elf : "plain text\n") << '\n';
  }
  list.close();
  auto scan = [&](unsigned jobs) { return ScanToText(root_ + "/list", jobs, &names_); };
  const std::string one = scan(1);
  EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 120);
  EXPECT_NE(one.find("\"basis\": \"header\""), std::string::npos);
  EXPECT_EQ(scan(6), one);
}

// libmagic parses JSON whole: given only its first 64 KiB, a long JSON file
// whose strings hold markup reads as HTML.
TEST_F(MagicScan, ALongJsonFileIsReadWholeAndStaysJson) {
  std::string json = "[\n";
  for (int i = 0; i < 4000; ++i)
    json += " {\"key" + std::to_string(i) + "\": \"<html> value " + std::to_string(i) + "\"},\n";
  json += " {}\n]\n";
  ASSERT_GT(json.size(), magic::MagicHeadLength);
  Analyzer analyzer(nullptr, &names_);
  const FileReport& report = analyzer.Analyze(Write("data.json", json));
  ASSERT_TRUE(report.Magic.has_value());
  EXPECT_EQ(report.Magic->Mime, "application/json");
  EXPECT_EQ(report.Type.Mime, "application/json");
}

// Asked for the type alone, libmagic is evaluated once, and the judge
// decides as with its whole answer: kinds the description names the type of
// (text, no bytes, unknown data) and kinds it does not.
TEST_F(MagicScan, TheTypeAloneDecidesAsTheWholeAnswerDoes) {
  const std::string cases[][2] = {
      {"notes.txt", "plain words\n"},
      {"empty.dat", ""},
      {"noise.bin", Hex("00 13 f7 00 81 02 00 00 9e")},
      {"run", "#!/bin/sh\necho hi\n"},
      {"program.png", OwnProgram()},
      {"data.json", "{\"a\": [1, 2]}\n"},
  };
  Analyzer whole(nullptr, &names_);
  Analyzer typeOnly(nullptr, &names_);
  typeOnly.AskMagicTypeOnly(true);
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, content);
    const FileReport expected = whole.Analyze(path);
    const FileReport& report = typeOnly.Analyze(path);
    ASSERT_TRUE(report.Magic.has_value());
    ASSERT_TRUE(expected.Magic.has_value());
    EXPECT_EQ(report.Magic->Mime, expected.Magic->Mime);
    EXPECT_TRUE(report.Magic->Description.empty());
    EXPECT_EQ(report.Type.Mime, expected.Type.Mime);
    EXPECT_EQ(report.Type.Mismatch, expected.Type.Mismatch);
  }
}

// Members are asked of libmagic as files are, and judged with its answer.
TEST_F(MagicScan, AnArchivesMembersAreAskedOfLibmagicToo) {
  struct Members final : MemberRecords {
    void TakeMemberRecord(const FileReport& report) override {
      Paths.push_back(report.Path);
      Asked.push_back(report.Magic.has_value() ? report.Magic->Mime : "");
    }
    std::vector<std::string> Paths;
    std::vector<std::string> Asked;
  } members;
  Analyzer analyzer(nullptr, &names_, ContainerSettings{.Members = true});
  analyzer.SetMemberRecords(&members);
  const std::string archive = std::string(TARVOLIN_SOURCE_DIR) + "/tests/containers/plain.zip";
  analyzer.Analyze(archive);
  ASSERT_EQ(members.Paths, std::vector<std::string>{archive + "#note.txt"});
  EXPECT_EQ(members.Asked, std::vector<std::string>{"text/plain"});
}

}  // namespace
}  // namespace tarvolin::scan
