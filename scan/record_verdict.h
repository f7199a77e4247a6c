#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "magic/mime_database.h"
#include "scan/file_report.h"
#include "verdict/judge.h"
#include "verdict/verdict.h"

namespace tarvolin::scan {

// The shared MIME database of the system, loaded once, on first use, for
// every worker to read.
const magic::MimeDatabase& SystemMimeDatabase();

// The judge's verdict on an analysed Report, from every witness it holds
// (the header chain's verdict, its container's, libmagic's where asked),
// its head and its name, written into the record: its type, and whether a
// sure witness says the name misfits it. A file that was not analysed has
// neither. The verdict is written into the record's Type, whose storage is
// kept from file to file.
//
// Kind is what the file system said the path is, where the run looked: a
// directory, a pipe, a socket, a device or a link not followed is typed as
// such (inode/...), though it was not analysed and its record says so.
// Size is the file's length where the caller knows it otherwise (standard
// input's data held whole, a member, bytes in memory); a regular file's
// size as the record states it stands in where it is not given.
void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head,
                 verdict::FileKind kind = verdict::FileKind::Unknown,
                 std::optional<std::uint64_t> size = std::nullopt);

// The kind of file a stat's mode (its S_IFMT bits) names; Unknown for 0.
verdict::FileKind KindOfMode(unsigned mode);

}  // namespace tarvolin::scan
