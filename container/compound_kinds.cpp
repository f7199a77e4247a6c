#include "container/compound_kinds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/little_endian.h"

namespace tarvolin::container {

namespace {

// A class id as a compound file stores it: the first three groups in
// little-endian order, the last two as written.
struct ClassKind {
  std::string_view ClassId;
  std::string_view Mime;
};

constexpr std::array ClassKinds{
    // {000C1084-0000-0000-C000-000000000046}, a Windows Installer database.
    ClassKind{{"\x84\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16},
              "application/x-msi"},
    // {00021201-0000-0000-00C0-000000000046}, a Publisher document.
    ClassKind{{"\x01\x12\x02\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x46", 16},
              "application/vnd.ms-publisher"},
};

// The stream or storage each program keeps its document in; the first name
// of this list that the file holds wins.
struct NameKind {
  std::string_view Name;
  std::string_view Mime;
};

constexpr std::array NameKinds{
    NameKind{"WordDocument", "application/msword"},
    NameKind{"Workbook", "application/vnd.ms-excel"},
    // Excel 5 and 95.
    NameKind{"Book", "application/vnd.ms-excel"},
    NameKind{"PowerPoint Document", "application/vnd.ms-powerpoint"},
    NameKind{"VisioDocument", "application/vnd.visio"},
    NameKind{"Quill", "application/vnd.ms-publisher"},
    // An Outlook item keeps its properties in this stream.
    NameKind{"__properties_version1.0", "application/vnd.ms-outlook"},
};

// A Word document's "WordDocument" stream opens with its file information
// block: the identifier of Word 97 and later (0xA5EC) or of Word 6 and 95
// (0xA5DC), and at 0x0A the flags whose lowest, fDot, marks a template.
constexpr std::size_t WordFlagsAt = 0x0A;
constexpr std::uint16_t Word97Identifier = 0xA5EC;
constexpr std::uint16_t Word6Identifier = 0xA5DC;
constexpr std::uint16_t TemplateFlag = 0x0001;

bool IsWordTemplate(ByteSource& source, CompoundDirectory& directory, std::size_t entry) {
  std::array<char, WordFlagsAt + 2> start{};
  if (!directory.ReadStreamStart(source, entry, start)) return false;
  const std::string_view block(start.data(), start.size());
  const std::uint16_t identifier = Little16(block, 0);
  return (identifier == Word97Identifier || identifier == Word6Identifier) &&
         (Little16(block, WordFlagsAt) & TemplateFlag) != 0;
}

}  // namespace

std::string_view NameCompoundFile(ByteSource& source, CompoundDirectory& directory) {
  for (const ClassKind& kind : ClassKinds)
    if (directory.RootClassId() == kind.ClassId) return kind.Mime;
  const std::vector<std::string_view>& names = directory.Names();
  for (const NameKind& kind : NameKinds)
    for (std::size_t entry = 0; entry < names.size(); ++entry) {
      // An embedded object's streams (a Word document within a workbook)
      // say nothing of the file that holds them.
      if (names[entry] != kind.Name || !directory.AtTop(entry)) continue;
      if (kind.Name == "WordDocument" && IsWordTemplate(source, directory, entry))
        return "application/msword-template";
      return kind.Mime;
    }
  return "application/x-ole-storage";
}

}  // namespace tarvolin::container
