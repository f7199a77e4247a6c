#include "app/type_details.h"

#include <QStringList>

#include "app/browse_lists.h"

namespace tarvolin {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "description (mime)", or whichever of them there is.
QString Described(std::string_view description, std::string_view mime) {
  if (description.empty()) return Text(mime);
  if (mime.empty()) return Text(description);
  return Text(description) + QStringLiteral(" (") + Text(mime) + QLatin1Char(')');
}

// The witnesses by what they are to a reader.
QString WitnessText(verdict::Witness witness) {
  switch (witness) {
    case verdict::Witness::Header:
      return QStringLiteral("the header");
    case verdict::Witness::Container:
      return QStringLiteral("the container's directory");
    case verdict::Witness::Content:
      return QStringLiteral("the MIME database's content rules");
    case verdict::Witness::Name:
      return QStringLiteral("the name");
    case verdict::Witness::Magic:
      return QStringLiteral("libmagic");
    case verdict::Witness::Model:
      return QStringLiteral("the content model");
    case verdict::Witness::Text:
      return QStringLiteral("the text-or-binary test");
    case verdict::Witness::Inode:
      return QStringLiteral("the kind of file");
  }
  return {};
}

QString ModelLine(const TypeDetails::ModelAnswer& model) {
  return Described(model.Description, model.Mime) +
         QStringLiteral(", score %1").arg(static_cast<double>(model.Score), 0, 'f', 2);
}

}  // namespace

QString TypeSummary(const TypeDetails& details) {
  const verdict::Verdict& verdict = details.Verdict;
  return Described(verdict.Description, verdict.Mime) + QStringLiteral(", ") +
         Text(verdict::ConfidenceName(verdict.Sure)) + QStringLiteral(", by ") +
         WitnessText(verdict.Basis);
}

QString SpokenType(const TypeDetails& details) {
  QString spoken = QStringLiteral("Type: ") + TypeSummary(details);
  if (details.Verdict.Mismatch) spoken += QStringLiteral("; the name does not fit it");
  if (details.Model) spoken += QStringLiteral("; content model: ") + ModelLine(*details.Model);
  return spoken;
}

QString CopiedType(const TypeDetails& details) {
  QString copied = QStringLiteral("Type:\n") + TypeSummary(details) + QLatin1Char('\n');
  if (details.Model)
    copied += QStringLiteral("Content model:\n") + ModelLine(*details.Model) + '\n';
  copied += QStringLiteral("libmagic:\n") +
            (details.Magic ? Described(details.Magic->Description, details.Magic->Mime)
                           : QStringLiteral("(no answer)")) +
            QLatin1Char('\n');
  copied += QStringLiteral("Path:\n") + DisplayName(details.Path) + QLatin1Char('\n');
  return copied;
}

QString DetailsText(const TypeDetails& details) {
  const verdict::Verdict& verdict = details.Verdict;
  QStringList lines;
  lines << DisplayName(details.Path) << QString();
  lines << QStringLiteral("Type: ") + Described(verdict.Description, verdict.Mime);
  lines << QStringLiteral("Confidence: ") + Text(verdict::ConfidenceName(verdict.Sure)) +
               QStringLiteral(", by ") + WitnessText(verdict.Basis) +
               (verdict.Rule.empty() ? QString()
                                     : QStringLiteral(" (rule: ") + Text(verdict.Rule) + ')');
  lines << QStringLiteral("Name: ") +
               (verdict.Mismatch
                    ? QStringLiteral("does not fit the type, by ") + WitnessText(verdict.MismatchBy)
                    : QStringLiteral("fits the type, or says nothing against it"));
  lines << QString() << QStringLiteral("What each witness says:");
  const QString none = QStringLiteral("nothing");
  lines << QStringLiteral("  Header: ") +
               (details.HeaderMime.empty()
                    ? none
                    : Text(details.HeaderMime) + (details.HeaderFirm
                                                      ? QStringLiteral(", a signature")
                                                      : QStringLiteral(", a weak test")));
  lines << QStringLiteral("  Container's directory: ") +
               (details.ContainerMime.empty()
                    ? none
                    : Described(details.ContainerDescription, details.ContainerMime));
  lines << QStringLiteral("  libmagic: ") +
               (details.Magic ? Described(details.Magic->Description, details.Magic->Mime) : none);
  lines << QStringLiteral("  Content model: ") +
               (details.Model ? ModelLine(*details.Model)
                              : QStringLiteral("not asked (the rules decided)"));
  if (!verdict.Candidates.empty()) {
    lines << QString() << QStringLiteral("Candidates, best first:");
    for (const verdict::Candidate& candidate : verdict.Candidates) {
      lines << QStringLiteral("  ") + Text(candidate.Mime) + QStringLiteral(", by ") +
                   WitnessText(candidate.By);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tarvolin
