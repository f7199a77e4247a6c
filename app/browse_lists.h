#pragma once

#include <string>
#include <vector>

#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace tarvolin {

// Each entry of Drive1, Dir1 and File1 keeps the raw bytes of its path or
// name under BytesRole; its text is only their decoded form for the eye.
inline constexpr int BytesRole = Qt::UserRole;
// How far Dir1 indents an entry, in steps.
inline constexpr int DepthRole = Qt::UserRole + 1;

// A path or name for display, as the command line's line form shows it: a
// control or bidirectional mark, or a byte that is not UTF-8, shows as \xNN
// and a backslash as \\, so that no name can pass for another
// ("invoice\xe2\x80\xaegpj.exe", not "invoiceexe.jpg").
QString DisplayName(const std::string& bytes);

// The bytes an entry stands for.
std::string EntryBytes(const QListWidgetItem& item);
std::string EntryBytes(const QComboBox& list, int index);

// Drive1: one entry for each root, a path too long for the list cut in the
// middle with "…"; the whole path is the entry's tooltip.
void FillDriveList(QComboBox& drive1, const std::vector<std::string>& drives);

// Dir1 as the classic directory list shows it: the path from "/" down to
// Directory as open folders, each one step further in, Directory itself
// selected, then its subdirectories as closed folders one step further.
void FillDirectoryList(QListWidget& dir1, const std::string& directory,
                       const std::vector<std::string>& subdirectories);

// Whether Text is wider than List shows an entry's text. The room is taken
// from the list's own size, which holds before it is first shown (its
// viewport is sized only then), less a scroll bar it may come to need.
bool WiderThanList(const QAbstractItemView& list, const QString& text);

// Draws Dir1's entries indented by their depth.
class DirectoryDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tarvolin
