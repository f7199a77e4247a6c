#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

  // Replaces every entry at once: the names of All at Rows, in that order.
  // All is shared, not copied, so a folder's names are held once however
  // often a new pattern lists them.
  void SetNames(std::shared_ptr<const std::vector<std::string>> all,
                std::vector<std::uint32_t> rows);
  // The name at Row, which must be listed.
  const std::string& Name(int row) const { return (*all_)[rows_[static_cast<std::size_t>(row)]]; }
  // What a screen reader says of Row after its name: the verdicts of its
  // file's analysis. One row has one at a time, until the names are
  // replaced; an empty text takes it away.
  void Describe(int row, const QString& description);

  // The row of Name, or -1 when it is not listed.
  int RowOf(std::string_view name) const;

  // The folder the names are in, for the files dragged out of the list.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  // The path of the name at Row.
  std::string PathOf(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Files are dragged out as the file managers take them: as file URLs.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 private:
  WidthTest tooWide_;
  std::shared_ptr<const std::vector<std::string>> all_ =
      std::make_shared<const std::vector<std::string>>();
  std::vector<std::uint32_t> rows_;
  std::string folder_;
  int describedRow_ = -1;
  QString description_;
};

}  // namespace tarvolin
