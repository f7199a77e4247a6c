#pragma once

#include <string_view>

#include "magic/mime_database.h"
#include "scan/file_report.h"
#include "verdict/verdict.h"

namespace tarvolin::scan {

// The shared MIME database of the system, loaded once, on first use, for
// every worker to read.
const magic::MimeDatabase& SystemMimeDatabase();

// The judge's verdict on an analysed Report, from every witness it holds
// (the header chain's verdict, its container's, libmagic's where asked),
// its head and its name, written into the record: its type, and whether a
// sure witness says the name misfits it. A file that was not analysed has
// neither. The record's type keeps its storage from file to file.
void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head);

}  // namespace tarvolin::scan
