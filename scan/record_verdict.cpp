#include "scan/record_verdict.h"

#include <sys/stat.h>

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
    case verdict::Witness::Inode:
      return magic::TypeBasis::Inode;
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
    case verdict::Witness::Inode:
      break;
  }
  return FileReport::Basis::Content;
}

}  // namespace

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
                 verdict::Verdict& verdict, verdict::FileKind kind) {
  report.Typed = false;
  report.TypeDescription.clear();
  report.TypeCandidates.clear();
  report.Mismatch = false;
  report.MismatchBasis = FileReport::Basis::None;
  const bool kindOfItsOwn = kind != verdict::FileKind::Unknown &&
                            kind != verdict::FileKind::Regular &&
                            kind != verdict::FileKind::BlockDevice;
  if ((report.Missing || report.Error) && !kindOfItsOwn) return;
  verdict::Evidence evidence;
  evidence.Kind = kind;
  evidence.Header = report.HeaderFormat;
  evidence.ContainerMime = report.Container.Mime;
  evidence.ContainerDescription = report.Container.Description;
  evidence.Head = head;
  evidence.Name = fileName;
  if (report.Magic)
    evidence.Magic = verdict::MagicAnswer{report.Magic->Mime, report.Magic->Description};
  verdict::TypeJudge::System().Judge(evidence, verdict);
  report.Typed = true;
  report.TypeMime.assign(verdict.Mime);
  report.TypeDescription.assign(verdict.Description);
  report.TypeBasis = BasisOf(verdict.Basis);
  for (const verdict::Candidate& candidate : verdict.Candidates)
    report.TypeCandidates.push_back(candidate.Mime);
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
