#include "container/compound_kinds.h"

#include <array>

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

}  // namespace

std::string_view NameCompoundFile(const CompoundDirectory& directory) {
  for (const ClassKind& kind : ClassKinds)
    if (directory.RootClassId() == kind.ClassId) return kind.Mime;
  for (const NameKind& kind : NameKinds)
    for (std::string_view name : directory.Names())
      if (name == kind.Name) return kind.Mime;
  return "application/x-ole-storage";
}

}  // namespace tarvolin::container
