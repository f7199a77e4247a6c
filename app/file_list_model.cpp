#include "app/file_list_model.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QMimeData>
#include <QUrl>

#include "app/browse_lists.h"
#include "app/browsing.h"

namespace tarvolin {

FileListModel::FileListModel(WidthTest tooWide, QObject* parent)
    : QAbstractListModel(parent), tooWide_(std::move(tooWide)) {}

void FileListModel::SetNames(std::shared_ptr<const std::vector<std::string>> all,
                             std::vector<std::uint32_t> rows) {
  beginResetModel();
  all_ = std::move(all);
  rows_ = std::move(rows);
  describedRow_ = -1;
  endResetModel();
}

void FileListModel::Describe(int row, const QString& description) {
  const int previous = std::exchange(describedRow_, row);
  description_ = description;
  // Only a screen reader reads it, and the list's handling of a changed row
  // costs milliseconds in a folder of 200,000 files: it is told only where
  // one may be listening.
  if (!QAccessible::isActive()) return;
  for (const int changed : {previous, row}) {
    if (changed >= 0 && changed < rowCount()) {
      Q_EMIT dataChanged(index(changed), index(changed), {Qt::AccessibleDescriptionRole});
    }
  }
}

int FileListModel::RowOf(std::string_view name) const {
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](std::uint32_t row) { return (*all_)[row] == name; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::string FileListModel::PathOf(int row) const { return JoinPath(folder_, Name(row)); }

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractListModel::flags(index);
  if (index.isValid()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

QStringList FileListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const {
  QList<QUrl> urls;
  for (const QModelIndex& index : indexes) {
    if (!index.isValid() || index.row() >= rowCount()) continue;
    // The path's bytes, percent-encoded, so a name that is not UTF-8 still
    // names its file.
    const std::string path = PathOf(index.row());
    urls << QUrl::fromEncoded(
        QByteArray("file://") +
        QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/"));
  }
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const std::string& name = Name(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return DisplayName(name);
    case Qt::ToolTipRole: {
      const QString text = DisplayName(name);
      return tooWide_ && tooWide_(text) ? QVariant(text) : QVariant();
    }
    case Qt::AccessibleDescriptionRole:
      return index.row() == describedRow_ ? QVariant(description_) : QVariant();
    case BytesRole:
      return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    default:
      return {};
  }
}

}  // namespace tarvolin
