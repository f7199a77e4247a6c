// The window asks the judge with every witness it has (the header chain, the
// container's directory, libmagic) as `tarvolin-cli --magic` does, so the
// type it shows is that record's type. The same files go through both.

#include <gtest/gtest.h>
#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "magic/mime_database.h"
#include "scan/analyzer.h"
#include "tests/support/scratch_directory.h"
#include "window_fixture.h"

namespace tarvolin {
namespace {

using testing::ScratchDirectory;
using Window = testing::WindowUnderTest;

std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(TARVOLIN_SOURCE_DIR) + "/tests/containers/" + name,
                     std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The record's type as the window words it: "description (type)".
QString RecordType(const scan::FileReport& report) {
  QString mime = QString::fromStdString(report.Type.Mime);
  if (report.Type.Description.empty()) return mime;
  return QString::fromStdString(report.Type.Description) + " (" + mime + ")";
}

TEST(WindowVerdict, TheWindowsTypeIsTheRecordOfAMagicScanOfTheSameFile) {
  ScratchDirectory scratch;
  std::string elf(
      "\x7F"
      "ELF\x02\x01\x01\0",
      8);
  elf += std::string(8, '\0') + std::string("\x02\0\x3E\0\x01\0\0\0", 8) + std::string(40, '\0');
  const std::pair<std::string, std::string> files[] = {
      // Containers under other containers' names: the directory decides.
      {"report.xlsx", Fixture("note.docx")},
      {"lib.zip", Fixture("library.jar")},
      {"letter.docx", Fixture("note.odt")},
      {"sheet.xls", Fixture("note.doc")},
      // A program under a picture's name, C source, a script named as notes.
      {"holiday.jpg", elf},
      {"a.c", "int main(void){return 0;}\n"},
      {"notes.txt", "#!/bin/sh\necho hi\n"},
      {"photo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + std::string(40, '\0')},
  };
  for (const auto& [name, bytes] : files) scratch.Write(name, bytes);
  const magic::MimeDatabase names =
      magic::MimeDatabase::Load(magic::MimeDatabase::DataDirectories());
  scan::Analyzer records(nullptr, &names);
  Window window("", scratch.Path());
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    window.Select(name);
    const QString shown = window.List("List1")->toolTip().section(QLatin1Char('\n'), 0, 0);
    const scan::FileReport& record = records.Analyze(scratch.Path() + "/" + name);
    ASSERT_TRUE(record.Typed());
    EXPECT_EQ(shown.toStdString(), RecordType(record).toStdString());
  }
  // The window no longer leaves the container out.
  window.Select("report.xlsx");
  EXPECT_TRUE(window.List("List1")->toolTip().contains(
      "(application/vnd.openxmlformats-officedocument.wordprocessingml.document)"));
  window.Select("lib.zip");
  EXPECT_TRUE(window.List("List1")->toolTip().contains("(application/x-java-archive)"));
}

}  // namespace
}  // namespace tarvolin
