#include "scan/record_verdict.h"

#include "verdict/judge.h"

namespace tarvolin::scan {

namespace {

magic::TypeBasis BasisOf(verdict::Witness witness) {
  switch (witness) {
    case verdict::Witness::Header:
      return magic::TypeBasis::Header;
    case verdict::Witness::Container:
      return magic::TypeBasis::Container;
    case verdict::Witness::Content:
      return magic::TypeBasis::Content;
    case verdict::Witness::Name:
      return magic::TypeBasis::Name;
    case verdict::Witness::Magic:
    case verdict::Witness::Model:
      return magic::TypeBasis::Magic;
    case verdict::Witness::Text:
      break;
  }
  return magic::TypeBasis::Text;
}

FileReport::Basis MismatchBasisOf(verdict::Witness witness) {
  switch (witness) {
    case verdict::Witness::Header:
      return FileReport::Basis::Header;
    case verdict::Witness::Container:
      return FileReport::Basis::Container;
    case verdict::Witness::Magic:
    case verdict::Witness::Model:
      return FileReport::Basis::Magic;
    case verdict::Witness::Content:
    case verdict::Witness::Name:
    case verdict::Witness::Text:
      break;
  }
  return FileReport::Basis::Content;
}

}  // namespace

const magic::MimeDatabase& SystemMimeDatabase() { return magic::MimeDatabase::System(); }

void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head,
                 verdict::Verdict& verdict) {
  report.Typed = false;
  report.TypeDescription.clear();
  report.Mismatch = false;
  report.MismatchBasis = FileReport::Basis::None;
  if (report.Missing || report.Error) return;
  verdict::Evidence evidence;
  evidence.Header = report.HeaderFormat;
  evidence.ContainerMime = report.Container.Mime;
  evidence.ContainerDescription = report.Container.Description;
  evidence.Head = head;
  evidence.Name = fileName;
  if (report.Magic)
    evidence.Magic = verdict::MagicAnswer{report.Magic->Mime, report.Magic->Description};
  if (report.ModelAsked)
    evidence.Model = verdict::ModelAnswer{report.Model.Label, report.Model.Mime, report.Model.Score,
                                          report.Model.IsText, report.Model.Description};
  verdict::TypeJudge::System().Judge(evidence, verdict);
  report.Typed = true;
  report.TypeMime.assign(verdict.Mime);
  report.TypeDescription.assign(verdict.Description);
  report.TypeBasis = BasisOf(verdict.Basis);
  // A container's type that its directory names without a description (a
  // "mimetype" entry's) is described by the judge.
  if (report.Container.Found() && report.Container.Description.empty())
    report.Container.Description.assign(verdict.Description);
  report.Mismatch = verdict.Mismatch;
  if (verdict.Mismatch) report.MismatchBasis = MismatchBasisOf(verdict.MismatchBy);
}

void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head) {
  verdict::Verdict verdict;
  JudgeRecord(report, fileName, head, verdict);
}

}  // namespace tarvolin::scan
