#include "app/browse_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "app/browsing.h"
#include "common/terminal_safe.h"

namespace tarvolin {

namespace {

constexpr int IndentStep = 8;

QByteArray ToBytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FromBytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The desktop theme's icon, which scales, where it has one; the style's own
// otherwise.
QIcon ThemeIcon(const QWidget& widget, const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), widget.style()->standardIcon(fallback));
}

QListWidgetItem* AddEntry(QListWidget& list, const std::string& bytes, const QString& text,
                          const QIcon& icon, int depth) {
  auto* item = new QListWidgetItem(icon, text, &list);
  item->setData(BytesRole, ToBytes(bytes));
  item->setData(DepthRole, depth);
  return item;
}

// Room for an entry's text in the closed drive list: its field less the icon
// and the gap after it.
int DriveTextWidth(const QComboBox& drive1) {
  QStyleOptionComboBox option;
  option.initFrom(&drive1);
  option.editable = drive1.isEditable();
  option.iconSize = drive1.iconSize();
  const QRect field = drive1.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, &drive1);
  return std::max(1, field.width() - drive1.iconSize().width() - 4);
}

// The drive list's popup shows each path whole, however the closed list
// cuts the one it shows, cut in the middle only where even the popup, as
// wide as the longest path, has no room for it.
class DrivePopupDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = index.data(Qt::ToolTipRole).toString();
    option->textElideMode = Qt::ElideMiddle;
  }
};

}  // namespace

bool WiderThanList(const QAbstractItemView& list, const QString& text) {
  const QStyle& style = *list.style();
  const int margins = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  const int room =
      list.contentsRect().width() - style.pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
  return list.fontMetrics().horizontalAdvance(text) + margins > room;
}

QString DisplayName(const std::string& bytes) {
  return QString::fromStdString(TerminalSafe(bytes));
}

std::string EntryBytes(const QListWidgetItem& item) {
  return FromBytes(item.data(BytesRole).toByteArray());
}

std::string EntryBytes(const QComboBox& list, int index) {
  return FromBytes(list.itemData(index, BytesRole).toByteArray());
}

void FillDriveList(QComboBox& drive1, const std::vector<std::string>& drives) {
  const QIcon icon = ThemeIcon(drive1, "drive-harddisk", QStyle::SP_DriveHDIcon);
  const int width = DriveTextWidth(drive1);
  drive1.setItemDelegate(new DrivePopupDelegate(&drive1));
  int widest = 0;
  for (const std::string& root : drives) {
    widest = std::max(widest, drive1.fontMetrics().horizontalAdvance(DisplayName(root)));
  }
  // Room for the longest path beside its icon, and for a scroll bar.
  drive1.view()->setMinimumWidth(
      widest + drive1.iconSize().width() + 24 +
      drive1.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &drive1));
  for (const std::string& root : drives) {
    // Cut in the middle, so that two mounts under one long folder still
    // differ by their last names.
    const QString path = DisplayName(root);
    drive1.addItem(icon, drive1.fontMetrics().elidedText(path, Qt::ElideMiddle, width),
                   ToBytes(root));
    drive1.setItemData(drive1.count() - 1, path, Qt::ToolTipRole);
    // A screen reader reads the whole path, however it is cut on screen.
    drive1.setItemData(drive1.count() - 1, path, Qt::AccessibleTextRole);
  }
}

void FillDirectoryList(QListWidget& dir1, const std::string& directory,
                       const std::vector<std::string>& subdirectories) {
  dir1.clear();
  const std::vector<std::string> chain = PathChain(directory);
  int depth = 0;
  QListWidgetItem* current = nullptr;
  const QIcon open = ThemeIcon(dir1, "folder-open", QStyle::SP_DirOpenIcon);
  const QIcon closed = ThemeIcon(dir1, "folder", QStyle::SP_DirClosedIcon);
  for (const std::string& path : chain) {
    current = AddEntry(dir1, path, DisplayName(LastComponent(path)), open, depth++);
  }
  for (const std::string& name : subdirectories) {
    AddEntry(dir1, JoinPath(directory, name), DisplayName(name), closed, depth);
  }
  dir1.setCurrentItem(current);
  dir1.scrollToItem(current);
}

void DirectoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem indented = option;
  indented.rect.adjust(IndentStep * index.data(DepthRole).toInt(), 0, 0, 0);
  QStyledItemDelegate::paint(painter, indented, index);
}

QSize DirectoryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.rwidth() += IndentStep * index.data(DepthRole).toInt();
  return size;
}

}  // namespace tarvolin
