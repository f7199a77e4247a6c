#include "scan/record_verdict.h"

#include "verdict/judge.h"

namespace tarvolin::scan {

const magic::MimeDatabase& SystemMimeDatabase() { return magic::MimeDatabase::System(); }

void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head) {
  verdict::Verdict& verdict = report.Type;
  if (!report.Analysed()) {
    verdict.Clear();
    return;
  }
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
  // A container's type that its directory names without a description (a
  // "mimetype" entry's) is described by the judge, as long as the record is.
  if (report.Container.Found() && report.Container.Description.empty())
    report.Container.Description = verdict.Description;
}

}  // namespace tarvolin::scan
