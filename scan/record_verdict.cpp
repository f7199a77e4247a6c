#include "scan/record_verdict.h"

#include <sys/stat.h>

#include "verdict/judge.h"

namespace tarvolin::scan {

const magic::MimeDatabase& SystemMimeDatabase() { return magic::MimeDatabase::System(); }

verdict::FileKind KindOfMode(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return verdict::FileKind::Regular;
    case S_IFDIR:
      return verdict::FileKind::Directory;
    case S_IFIFO:
      return verdict::FileKind::Fifo;
    case S_IFSOCK:
      return verdict::FileKind::Socket;
    case S_IFCHR:
      return verdict::FileKind::CharDevice;
    case S_IFBLK:
      return verdict::FileKind::BlockDevice;
    case S_IFLNK:
      return verdict::FileKind::Symlink;
    default:
      return verdict::FileKind::Unknown;
  }
}

void JudgeRecord(FileReport& report, std::string_view fileName, std::string_view head,
                 verdict::FileKind kind, std::optional<std::uint64_t> size) {
  verdict::Verdict& verdict = report.Type;
  const bool kindOfItsOwn = kind != verdict::FileKind::Unknown &&
                            kind != verdict::FileKind::Regular &&
                            kind != verdict::FileKind::BlockDevice;
  if (!report.Analysed() && !kindOfItsOwn) {
    verdict.Clear();
    return;
  }
  verdict::Evidence evidence;
  evidence.Kind = kind;
  evidence.Header = report.HeaderFormat;
  evidence.ContainerMime = report.Container.Mime;
  evidence.ContainerDescription = report.Container.Description;
  evidence.Head = head;
  evidence.Name = fileName;
  evidence.Size = size;
  if (!size && report.Stated && kind == verdict::FileKind::Regular) evidence.Size = report.Size;
  if (report.Magic)
    evidence.Magic = verdict::MagicAnswer{report.Magic->Mime, report.Magic->Description};
  if (report.ModelAsked)
    evidence.Model =
        verdict::ModelAnswer{report.Model.Label,  report.Model.Mime,        report.Model.Score,
                             report.Model.IsText, report.Model.Description, report.Model.Endings};
  verdict::Judge(evidence, verdict);
  // A container's type that its directory names without a description (a
  // "mimetype" entry's) is described by the judge, as long as the record is.
  if (report.Container.Found() && report.Container.Description.empty())
    report.Container.Description = verdict.Description;
}

}  // namespace tarvolin::scan
