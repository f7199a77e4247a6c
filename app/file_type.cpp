#include "app/file_type.h"

#include <algorithm>

#include "analysis/file_access.h"
#include "common/path_name.h"
#include "identify/header/format.h"
#include "magic/name_claims.h"
#include "magic/type_verdict.h"

namespace tarvolin {

QString FileTypeText(const AnalysisState& state, std::string_view head) {
  const magic::TypeJudge& judge = magic::TypeJudge::System();
  // A weak header verdict is no evidence of the type.
  const std::string_view headerMime =
      state.HeaderFormat != nullptr && state.HeaderFormat->Strength != Evidence::Weak
          ? state.HeaderFormat->Mime
          : std::string_view();
  // The database's rules are made for a head of this length, whatever more
  // the run read.
  const std::string_view sniffed = head.substr(0, std::min(head.size(), HeadLength));
  const magic::TypeVerdict content = judge.OfContent(headerMime, sniffed);
  // The name the file was chosen by, or the last part of the path it was
  // named by.
  const std::string_view name =
      state.FileName.empty() ? LastPathComponent(state.FilePath) : std::string_view(state.FileName);
  const magic::TypeVerdict verdict = judge.WithName(content, name, sniffed);
  const std::string comment =
      magic::MimeDatabase::System().Comment(magic::DatabaseName(verdict.Mime));
  QString mime =
      QString::fromUtf8(verdict.Mime.data(), static_cast<qsizetype>(verdict.Mime.size()));
  if (comment.empty()) return mime;
  return QString::fromStdString(comment) + QStringLiteral(" (") + mime + QLatin1Char(')');
}

}  // namespace tarvolin
