#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>

namespace tarvolin {

// The file list's entries: names as the file system gives them (bytes), in
// the order given. A name is decoded for the eye only when a view asks for
// it, so a folder of many thousands of files costs little more than their
// names until they are shown. Each entry keeps its bytes under BytesRole.
class FileListModel final : public QAbstractListModel {
 public:
  // Whether a decoded name is wider than the list shows; such a name has
  // itself as its tooltip.
  using WidthTest = std::function<bool(const QString&)>;

  FileListModel(WidthTest tooWide, QObject* parent);

  // Replaces every entry at once.
  void SetNames(std::vector<std::string> names);
  const std::vector<std::string>& Names() const { return names_; }
  // The row of Name, or -1 when it is not listed.
  int RowOf(std::string_view name) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  WidthTest tooWide_;
  std::vector<std::string> names_;
};

}  // namespace tarvolin
