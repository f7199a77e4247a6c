#include "app/file_list_model.h"

#include <algorithm>

#include "app/browse_lists.h"

namespace tarvolin {

FileListModel::FileListModel(WidthTest tooWide, QObject* parent)
    : QAbstractListModel(parent), tooWide_(std::move(tooWide)) {}

void FileListModel::SetNames(std::vector<std::string> names) {
  beginResetModel();
  names_ = std::move(names);
  endResetModel();
}

int FileListModel::RowOf(std::string_view name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  return found == names_.end() ? -1 : static_cast<int>(found - names_.begin());
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(names_.size())) return {};
  const std::string& name = names_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return DisplayName(name);
    case Qt::ToolTipRole: {
      const QString text = DisplayName(name);
      return tooWide_ && tooWide_(text) ? QVariant(text) : QVariant();
    }
    case BytesRole:
      return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    default:
      return {};
  }
}

}  // namespace tarvolin
