#include "app/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <QWindow>

#include <optional>

#include "version.h"

namespace tarvolin {

namespace {

constexpr const char* Caption = "Tarvolin";

// Keeps a box without a parent centred on its screen, frame and all. The
// window manager adds the frame only once the box is mapped, so the box is
// centred when it is shown, and again when it is first drawn, by then framed.
class ScreenCentring final : public QObject {
 public:
  explicit ScreenCentring(QWidget& box) : box_(box) { box.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::Show) {
      Centre();
      if (QWindow* window = box_.windowHandle()) window->installEventFilter(this);
    } else if (watched != &box_ && event->type() == QEvent::Expose) {
      watched->removeEventFilter(this);
      Centre();
    }
    return false;
  }

 private:
  void Centre() {
    QScreen* screen = box_.screen() ? box_.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QMargins frame = box_.windowHandle() ? box_.windowHandle()->frameMargins() : QMargins();
    const QSize outer = box_.size().grownBy(frame);
    // A window's position is that of its frame.
    box_.move(area.x() + (area.width() - outer.width()) / 2,
              area.y() + (area.height() - outer.height()) / 2);
  }

  QWidget& box_;
};

}  // namespace

int MessageBoxLeastWidth(const QWidget& box) {
  // The caption, and room for a window manager's buttons beside it: icon,
  // minimise, maximise and close, each about as wide as the title bar is
  // tall, with as much again to spare.
  const int title = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  QFont bold = box.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(Caption)) + 8 * title;
}

void ShowMessageBox(QWidget* parent, const QString& text) {
  // A box is centred over its parent; before the window is shown (a file on
  // the command line that cannot be read) it has none and is centred on the
  // screen instead.
  QWidget* owner = parent && parent->isVisible() ? parent : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(Caption), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Some styles put a picture on the button as well; the box has none at all.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  // A box sizes itself to its text, and a short text left too little room
  // for the caption in the title bar. The box keeps a row as wide as the
  // caption needs.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MessageBoxLeastWidth(box), 0, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  std::optional<ScreenCentring> centring;
  if (!owner) centring.emplace(box);
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
}

QString AboutText() {
  // Qt breaks lines at a line feed only, so the lines are joined with one.
  const QStringList lines{
      QString(),
      QStringLiteral("Tarvolin v" TARVOLIN_CAPTION_VERSION " 32-bit"),
      QString(),
      QString(),
      QStringLiteral("You can find the newest version at:"),
      QStringLiteral("https://tarvolin.example.org/"),
      QString(),
      QStringLiteral("For a list of extensions and many of their viewers visit:"),
      QStringLiteral("https://tarvolin.example.org/extensions/"),
      QString(),
      QStringLiteral("If you have any ideas, suggestions, bugreports etc. please drop me a mail:"),
      QStringLiteral("feedback@tarvolin.example.org"),
      QString(),
      QStringLiteral("Thank you for using Tarvolin, and happy hunting!"),
  };
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tarvolin
