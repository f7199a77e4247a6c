#include "app/list_focus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace tarvolin {

namespace {

QColor ToColor(Rgb rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }

void ShowSelectionColours(QAbstractItemView& list, bool focused) {
  QPalette palette = list.palette();
  const QColor selection = ToColor(focused ? FocusedSelection : UnfocusedSelection);
  const QColor text = ToColor(focused ? FocusedSelectionText : UnfocusedSelectionText);
  // Whether the window is active or not: the focus is what tells.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, selection);
    palette.setColor(group, QPalette::HighlightedText, text);
  }
  list.setPalette(palette);
}

// A ring just inside the list's frame, over its rows, two pixels wide so that
// it shows at every scale factor; shown while the list has the focus.
class FocusRing final : public QWidget {
 public:
  explicit FocusRing(QAbstractItemView& list) : QWidget(&list), list_(list) {
    setObjectName(list.objectName() + QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    list.installEventFilter(this);
    ShowSelectionColours(list, list.hasFocus());
    setVisible(list.hasFocus());
    const auto redraw = [this] { update(); };
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this, redraw);
    connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, this, redraw);
    connect(list.verticalScrollBar(), &QScrollBar::valueChanged, this, redraw);
    connect(list.horizontalScrollBar(), &QScrollBar::valueChanged, this, redraw);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) return FirstMove(static_cast<QKeyEvent&>(*event));
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      const bool focused = event->type() == QEvent::FocusIn;
      ShowSelectionColours(list_, focused);
      setGeometry(list_.rect());
      setVisible(focused);
      raise();
    } else if (event->type() == QEvent::Resize) {
      setGeometry(list_.rect());
    }
    return false;
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setPen(QPen(ToColor(FocusedSelection), 2));
    painter.setBrush(Qt::NoBrush);
    const int inset = list_.frameWidth() + 1;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    // The style marks a current row that is not selected too faintly to
    // find (1.2:1): it is outlined in the ring's blue.
    const QModelIndex current = list_.currentIndex();
    if (!current.isValid() || list_.selectionModel()->isSelected(current)) return;
    QRect row = list_.visualRect(current);
    row.setLeft(0);
    row.setRight(list_.viewport()->width() - 1);
    row.translate(list_.viewport()->mapTo(&list_, QPoint(0, 0)));
    painter.setPen(QPen(ToColor(FocusedSelection), 1));
    painter.setClipRect(list_.viewport()->geometry());
    painter.drawRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5));
  }

 private:
  // See MarkFocusOf. Gives true when the key is fully handled.
  bool FirstMove(const QKeyEvent& key) {
    QAbstractItemModel* model = list_.model();
    if (model == nullptr || model->rowCount(list_.rootIndex()) == 0) return false;
    const int code = key.key();
    const bool move = code == Qt::Key_Down || code == Qt::Key_Up || code == Qt::Key_Home ||
                      code == Qt::Key_End || code == Qt::Key_PageUp || code == Qt::Key_PageDown;
    if (!move || key.modifiers() != Qt::NoModifier) return false;
    if (list_.selectionModel()->hasSelection()) return false;
    const QModelIndex first = model->index(0, 0, list_.rootIndex());
    // Rows listed after the list took the focus have none current, and the
    // view then moves any key to the first row.
    if (!list_.currentIndex().isValid()) {
      list_.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    if (code != Qt::Key_Down && code != Qt::Key_Up && code != Qt::Key_Home) return false;
    // The row is made current afresh, so the view tells a screen reader the
    // focus moved to it, as for every later move.
    list_.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    list_.setCurrentIndex(first);
    return true;
  }

  QAbstractItemView& list_;
};

}  // namespace

void MarkFocusOf(QAbstractItemView& list) { new FocusRing(list); }

}  // namespace tarvolin
