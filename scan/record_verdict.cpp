#include "scan/record_verdict.h"

#include "identify/header/mismatch.h"
#include "magic/name_claims.h"

namespace tarvolin::scan {

namespace {

// The header verdict's exceptions stand: the database knows fewer endings
// for a format than its users do (an Illustrator file is a PDF, yet the
// database does not make it a kind of one).
bool MagicMisfitsName(const magic::MimeDatabase& names, const FileReport& report,
                      std::string_view fileName) {
  return !EndingClaimsNoFormat(fileName) && !NameFits(report.HeaderFormat, fileName) &&
         magic::ContentMisfitsName(names, report.Magic->Mime, fileName);
}

}  // namespace

void JudgeNameByHeader(FileReport& report) {
  // Only a file that was analysed has a verdict to judge by.
  report.Mismatch =
      !report.Missing && !report.Error && NameMisfits(report.HeaderFormat, report.Path);
}

void JudgeNameByMagic(FileReport& report, const magic::MimeDatabase& names,
                      std::string_view fileName) {
  if (report.Mismatch) {
    report.MismatchBasis = FileReport::Basis::Header;
  } else if (report.Magic && MagicMisfitsName(names, report, fileName)) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Magic;
  }
}

}  // namespace tarvolin::scan
