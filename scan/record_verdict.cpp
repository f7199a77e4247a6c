#include "scan/record_verdict.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/file_access.h"
#include "container/container_types.h"
#include "identify/header/mismatch.h"
#include "magic/name_claims.h"

namespace tarvolin::scan {

namespace {

// The witness a basis of the type stands for, and how sure it makes the
// verdict: a signature or a directory is sure, the database's magic and
// libmagic likely, a name or the text test a guess.
void SetBasis(verdict::Verdict& type, magic::TypeBasis basis) {
  using verdict::Confidence;
  using verdict::Witness;
  switch (basis) {
    case magic::TypeBasis::Header:
      type.Basis = Witness::Header;
      type.Sure = Confidence::Certain;
      return;
    case magic::TypeBasis::Container:
      type.Basis = Witness::Container;
      type.Sure = Confidence::Certain;
      return;
    case magic::TypeBasis::Content:
      type.Basis = Witness::Content;
      type.Sure = Confidence::Likely;
      return;
    case magic::TypeBasis::Magic:
      type.Basis = Witness::Magic;
      type.Sure = Confidence::Likely;
      return;
    case magic::TypeBasis::Name:
      type.Basis = Witness::Name;
      type.Sure = Confidence::Guess;
      return;
    case magic::TypeBasis::Text:
      type.Basis = Witness::Text;
      type.Sure = Confidence::Guess;
      return;
  }
}

}  // namespace

void JudgeNameByHeader(FileReport& report) {
  // Only a file that was analysed has a verdict to judge by.
  report.Type.Mismatch = report.Analysed() && NameMisfits(report.HeaderFormat, report.Path);
  report.Type.MismatchBy = verdict::Witness::Header;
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
  if (report.Type.Mismatch || !report.Container.Found() || !report.Analysed()) return;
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
    report.Type.Mismatch = true;
    report.Type.MismatchBy = verdict::Witness::Container;
  }
}

void JudgeNameByContent(FileReport& report, const magic::TypeJudge& judge,
                        const magic::TypeVerdict& content, std::string_view fileName) {
  if (report.Type.Mismatch) return;
  // A firm header verdict has judged the name already. Otherwise its
  // exceptions stand: the database knows fewer endings for a format than its
  // users do (an Illustrator file is a PDF, yet the database does not make it
  // a kind of one).
  if (content.Basis == magic::TypeBasis::Header || EndingClaimsNoFormat(fileName) ||
      NameFits(report.HeaderFormat, fileName) || !judge.Misfits(content, fileName))
    return;
  report.Type.Mismatch = true;
  report.Type.MismatchBy = verdict::Witness::Magic;
}

void TypeInto(FileReport& report, std::string_view fileName, std::string_view head) {
  report.Type.Mime.clear();
  report.Type.Description.clear();
  report.Type.Candidates.clear();
  if (!report.Analysed()) return;
  const magic::TypeJudge& judge = magic::TypeJudge::System();
  const std::string_view magicMime =
      report.Magic ? std::string_view(report.Magic->Mime) : std::string_view();
  // The database's rules are made for a head of this length, whatever more
  // the run read.
  const std::string_view sniffed = head.substr(0, std::min(head.size(), HeadLength));
  if (report.Container.Found()) {
    report.Type.Mime.assign(report.Container.Mime);
    report.Type.Description.assign(report.Container.Description);
    SetBasis(report.Type, magic::TypeBasis::Container);
  } else {
    // A weak header verdict is no evidence of the type.
    const std::string_view headerMime =
        report.HeaderFormat != nullptr && report.HeaderFormat->Strength != Evidence::Weak
            ? report.HeaderFormat->Mime
            : std::string_view();
    const magic::TypeVerdict content = judge.OfContent(headerMime, sniffed);
    const magic::TypeVerdict verdict =
        judge.WithMagic(judge.WithName(content, fileName, sniffed), magicMime);
    report.Type.Mime.assign(verdict.Mime);
    SetBasis(report.Type, verdict.Basis);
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
  if (report.Typed() && report.Type.Description.empty())
    report.Type.Description =
        magic::MimeDatabase::System().Comment(magic::DatabaseName(report.Type.Mime));
}

}  // namespace tarvolin::scan
