#include "app/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "version.h"

namespace tarvolin {

void ShowMessageBox(QWidget* parent, const QString& text) {
  // A box is centred over its parent; before the window is shown (a file on
  // the command line that cannot be read) that would be the screen's corner,
  // so the box goes without one and is centred on the screen instead.
  QWidget* owner = parent && parent->isVisible() ? parent : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tarvolin"), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Some styles put a picture on the button as well; the box has none at all.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
}

QString AboutText() {
  // Qt breaks lines at a line feed only, so the lines are joined with one.
  const QStringList lines{
      QString(),
      QStringLiteral("Tarvolin v" TARVOLIN_SHORT_VERSION " 32-bit"),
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
