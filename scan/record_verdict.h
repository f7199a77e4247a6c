#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "magic/mime_database.h"
#include "magic/type_verdict.h"
#include "scan/file_report.h"

namespace tarvolin::scan {

// The record's last word: whether the file is something its name does not
// fit. The header verdict judges first, for every analysed file.
void JudgeNameByHeader(FileReport& report);

// A container's Type against what a file name's ending claims, by the
// database: unrelated to every claim, or, for a type the database does not
// list, no claim is one of its ancestors. A JAR named .zip fits (a JAR is a
// kind of ZIP); a Word document named .xlsx does not.
bool ContainerMisfitsName(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view fileName);

// The shared MIME database of the system, loaded once, on first use, for
// every worker to read.
const magic::MimeDatabase& SystemMimeDatabase();

// For a file the header verdict let pass, by the type its container's
// directory gives, against Names, or the system's database when it is null.
// A name with the type's own ending fits at once; the database's answers on
// the others are remembered by the type and the name's endings, as a worker
// meets few kinds of each. One per worker.
class ContainerNameJudge {
 public:
  void Judge(FileReport& report, const magic::MimeDatabase* names, std::string_view fileName);

 private:
  static constexpr std::size_t MaxAnswers = 4096;
  std::unordered_map<std::string, bool> answers_;
  std::string key_;
};

// With --magic, for a file the verdicts before it let pass: libmagic's type
// (binary data when it knows nothing better), judged against the name by
// the database, except where the name claims no format at all or the
// header's own signature already says the name fits. Says which verdict made
// the mismatch, if any.
void JudgeNameByContent(FileReport& report, const magic::TypeJudge& judge,
                        const magic::TypeVerdict& content, std::string_view fileName);

// The file's type, and the name judged by it; the description is left to
// the caller, which may keep the comments it has read. A container's own
// directory, when the file is one, says what it is above all else.
void TypeInto(FileReport& report, std::string_view fileName, std::string_view head);

// The type of an analysed Report, from its container's, its head and its
// name, with the database's comment on it.
void TypeFile(FileReport& report, std::string_view fileName, std::string_view head);

}  // namespace tarvolin::scan
