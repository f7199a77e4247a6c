#pragma once

#include <span>
#include <string_view>

namespace tarvolin {

struct ExtensionRow {
  std::string_view Ending;       // "." and one to three characters, lower case
  std::string_view Description;  // shown exactly as stored
};

// Every row, in search order: the endings of 2 characters, then 3, then 4.
std::span<const ExtensionRow> ExtensionTable();

// The row whose ending equals the given text exactly, or null. The text must
// already be lower case. No ending occurs twice, so this is the row a search
// of the group in table order would stop at.
const ExtensionRow* FindExtensionRow(std::string_view ending);

// A bare file name that is described when no ending matched.
struct FileNameRow {
  std::string_view Name;  // lower case
  std::string_view Description;
};
const FileNameRow& DescribedFileName();

}  // namespace tarvolin
