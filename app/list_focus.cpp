#include "app/list_focus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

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
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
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
  }

 private:
  QAbstractItemView& list_;
};

}  // namespace

void MarkFocusOf(QAbstractItemView& list) { new FocusRing(list); }

}  // namespace tarvolin
