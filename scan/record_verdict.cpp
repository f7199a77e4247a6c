#include "scan/record_verdict.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/file_access.h"
#include "container/container_types.h"
#include "identify/header/mismatch.h"
#include "magic/name_claims.h"

namespace tarvolin::scan {

void JudgeNameByHeader(FileReport& report) {
  // Only a file that was analysed has a verdict to judge by.
  report.Mismatch =
      !report.Missing && !report.Error && NameMisfits(report.HeaderFormat, report.Path);
  report.MismatchBasis = report.Mismatch ? FileReport::Basis::Header : FileReport::Basis::None;
}

bool ContainerMisfitsName(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view fileName) {
  if (names.Knows(type)) return magic::ContentMisfitsName(names, type, fileName);
  // A type the database does not list (a wheel, a WAR) fits only a name
  // that claims one of its ancestors: a wheel named .zip fits, a wheel named
  // .docx does not, though a .docx is a ZIP too.
  const std::vector<std::string> claims = names.TypesOfEnding(fileName);
  const container::ContainerType* entry = container::FindContainerType(type);
  if (claims.empty() || !entry || entry->Parent.empty()) return false;
  std::string_view parent = entry->Parent;
  while (!names.Knows(parent)) {
    const container::ContainerType* next = container::FindContainerType(parent);
    if (!next || next->Parent.empty()) return false;
    parent = next->Parent;
  }
  for (const std::string& claimed : claims)
    if (names.IsKindOf(parent, claimed)) return false;
  return true;
}

const magic::MimeDatabase& SystemMimeDatabase() { return magic::MimeDatabase::System(); }

void ContainerNameJudge::Judge(FileReport& report, const magic::MimeDatabase* names,
                               std::string_view fileName) {
  if (report.Mismatch || !report.Container.Found() || report.Missing || report.Error) return;
  // A name with the type's own ending fits: nothing to ask the database,
  // which is then not even loaded.
  const container::ContainerType* type = container::FindContainerType(report.Container.Mime);
  if (type && container::NamedByOwnEnding(*type, fileName)) return;
  // The endings a name claims types by all begin at one of its dots, so the
  // name from its first dot on decides them.
  const std::size_t dot = fileName.find('.');
  if (dot == std::string_view::npos) return;
  key_.assign(report.Container.Mime);
  key_ += '\n';
  key_ += fileName.substr(dot);
  auto found = answers_.find(key_);
  if (found == answers_.end()) {
    if (answers_.size() == MaxAnswers) answers_.clear();
    const magic::MimeDatabase& database = names ? *names : SystemMimeDatabase();
    found = answers_.emplace(key_, ContainerMisfitsName(database, report.Container.Mime, fileName))
                .first;
  }
  if (found->second) {
    report.Mismatch = true;
    report.MismatchBasis = FileReport::Basis::Container;
  }
}

void JudgeNameByContent(FileReport& report, const magic::TypeJudge& judge,
                        const magic::TypeVerdict& content, std::string_view fileName) {
  if (report.Mismatch) return;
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

void TypeInto(FileReport& report, std::string_view fileName, std::string_view head) {
  report.Typed = false;
  report.TypeDescription.clear();
  if (report.Missing || report.Error) return;
  const magic::TypeJudge& judge = magic::TypeJudge::System();
  const std::string_view magicMime =
      report.Magic ? std::string_view(report.Magic->Mime) : std::string_view();
  // The database's rules are made for a head of this length, whatever more
  // the run read.
  const std::string_view sniffed = head.substr(0, std::min(head.size(), HeadLength));
  report.Typed = true;
  if (report.Container.Found()) {
    report.TypeMime.assign(report.Container.Mime);
    report.TypeDescription.assign(report.Container.Description);
    report.TypeBasis = magic::TypeBasis::Container;
  } else {
    // A weak header verdict is no evidence of the type.
    const std::string_view headerMime =
        report.HeaderFormat != nullptr && report.HeaderFormat->Strength != Evidence::Weak
            ? report.HeaderFormat->Mime
            : std::string_view();
    const magic::TypeVerdict content = judge.OfContent(headerMime, sniffed);
    const magic::TypeVerdict verdict =
        judge.WithMagic(judge.WithName(content, fileName, sniffed), magicMime);
    report.TypeMime.assign(verdict.Mime);
    report.TypeBasis = verdict.Basis;
  }
  // The name is judged by libmagic's type, not by the database's magic:
  // over a system's files the database's rules, made to tell types apart
  // rather than to doubt names, call thousands of honest files something
  // else (ELF libraries are programs to it, certificates and font metrics
  // have types their endings do not claim, UTF-16 text is binary).
  if (report.Magic) {
    // Binary data is what libmagic says nothing better of (it says so of any
    // very short file) and that holds zero bytes, but not as text of 16 or
    // 32 bits a character does.
    const bool binary = magicMime == magic::UnknownType && magic::HoldsBinaryData(head);
    const magic::TypeVerdict said =
        binary ? magic::TypeVerdict{magic::UnknownType, magic::TypeBasis::Text}
               : magic::TypeVerdict{magicMime, magic::TypeBasis::Magic};
    JudgeNameByContent(report, judge, said, fileName);
  }
}

void TypeFile(FileReport& report, std::string_view fileName, std::string_view head) {
  TypeInto(report, fileName, head);
  if (report.Typed && report.TypeDescription.empty())
    report.TypeDescription =
        magic::MimeDatabase::System().Comment(magic::DatabaseName(report.TypeMime));
}

}  // namespace tarvolin::scan
