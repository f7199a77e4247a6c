#include "app/dropped_paths.h"

#include <QMimeData>
#include <QUrl>

namespace tarvolin {

std::optional<std::string> FirstLocalPath(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (!url.isLocalFile()) continue;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) {
      continue;
    }
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty()) continue;
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
  }
  return std::nullopt;
}

}  // namespace tarvolin
