#include "scan/record_verdict.h"

#include "identify/header/mismatch.h"

namespace tarvolin::scan {

void JudgeNameByHeader(FileReport& report) {
  // Only a file that was analysed has a verdict to judge by.
  report.Mismatch =
      !report.Missing && !report.Error && NameMisfits(report.HeaderFormat, report.Path);
}

void JudgeNameByContent(FileReport& report, const magic::TypeJudge& judge,
                        const magic::TypeVerdict& content, std::string_view fileName) {
  if (report.Mismatch) {
    report.MismatchBasis = FileReport::Basis::Header;
    return;
  }
  report.MismatchBasis = FileReport::Basis::None;
  // A firm header verdict has judged the name already. Otherwise its
  // exceptions stand: the database knows fewer endings for a format than its
  // users do (an Illustrator file is a PDF, yet the database does not make it
  // a kind of one).
  if (content.Basis == magic::TypeBasis::Header || EndingClaimsNoFormat(fileName) ||
      NameFits(report.HeaderFormat, fileName) || !judge.Misfits(content, fileName))
    return;
  report.Mismatch = true;
  report.MismatchBasis = FileReport::Basis::Magic;
}

}  // namespace tarvolin::scan
