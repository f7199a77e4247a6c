#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/file_report.h"

namespace tarvolin::scan {

// --droid: CSV in the column layout of the archivists' format registries'
// profile exports, which their tools read: a row a file and a row a member,
// a member's PARENT_ID the ID of the archive it is in. PUID, the registry's
// own identifier, is left empty: types here are named by the shared MIME
// database, not by the registry.
inline constexpr std::string_view DroidHeaderRow =
    "ID,PARENT_ID,URI,FILE_PATH,NAME,METHOD,STATUS,SIZE,TYPE,EXT,LAST_MODIFIED,"
    "EXTENSION_MISMATCH,HASH,FORMAT_COUNT,PUID,MIME_TYPE,FORMAT_NAME,FORMAT_VERSION\r\n";

// A row without its ID and PARENT_ID, which only the order of the whole
// output gives: in their place, a mark that DroidNumbering replaces (the
// row's path, and for a member its archive's).
void AppendDroid(std::string& out, const FileReport& report, bool member);

// Gives the rows of each batch, in the order they are printed, their IDs
// from 1 and their parents' IDs.
class DroidNumbering {
 public:
  // Rows, as AppendDroid wrote them, numbered; At holds offsets into Rows
  // at the starts of rows (or its end), each moved to where it is in the
  // numbered text.
  std::string Number(std::string_view rows, std::vector<std::size_t>& at);

 private:
  std::uint64_t next_ = 1;
};

}  // namespace tarvolin::scan
