#include "scan/record_verdict.h"

#include <string>
#include <vector>

#include "container/container_types.h"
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
  report.MismatchBasis = report.Mismatch ? FileReport::Basis::Header : FileReport::Basis::None;
}

void JudgeNameByContainer(FileReport& report, const magic::MimeDatabase& names,
                          std::string_view fileName) {
  if (report.Mismatch || !report.Container.Found() || report.Missing || report.Error) return;
  bool misfit = false;
  if (names.Knows(report.Container.Mime)) {
    misfit = magic::ContentMisfitsName(names, report.Container.Mime, fileName);
  } else {
    // A type the database does not list (a wheel, a WAR) fits only a name
    // that claims one of its ancestors: a wheel named .zip fits, a wheel
    // named .docx does not, though a .docx is a ZIP too.
    const std::vector<std::string> claims = names.TypesOfEnding(fileName);
    const container::ContainerType* entry = container::FindContainerType(report.Container.Mime);
    if (claims.empty() || !entry || entry->Parent.empty()) return;
    std::string_view parent = entry->Parent;
    while (!names.Knows(parent)) {
      const container::ContainerType* next = container::FindContainerType(parent);
      if (!next || next->Parent.empty()) return;
      parent = next->Parent;
    }
    misfit = true;
    for (const std::string& claimed : claims)
      if (names.IsKindOf(parent, claimed)) misfit = false;
  }
  if (misfit) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Container;
  }
}

void JudgeNameByMagic(FileReport& report, const magic::MimeDatabase& names,
                      std::string_view fileName) {
  if (report.Mismatch) return;
  if (report.Magic && MagicMisfitsName(names, report, fileName)) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Magic;
  }
}

}  // namespace tarvolin::scan
