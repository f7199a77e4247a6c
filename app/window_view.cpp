#include "app/window_view.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include "analysis/charset.h"

namespace tarvolin {

QString FromWindows1252(std::string_view bytes) {
  const std::string utf8 = DecodeWindows1252(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

WindowView::WindowView(QListWidget& list1, QLabel& label7, QListWidget& list2,
                       MessageShower showMessage)
    : list1_(list1), label7_(label7), list2_(list2), showMessage_(std::move(showMessage)) {}

WindowView::~WindowView() { ShowDefaultPointer(); }

void WindowView::ClearHeaderLines() { list1_.clear(); }

void WindowView::AppendHeaderLine(std::string_view line) {
  auto* item = new QListWidgetItem(FromWindows1252(line), &list1_);
  item->setToolTip(item->text());  // the whole line, however narrow the list
}

void WindowView::SetExtensionText(std::string_view text) { label7_.setText(FromWindows1252(text)); }

void WindowView::ClearDumpRows() { list2_.clear(); }

void WindowView::AppendDumpRow(std::string_view row) { list2_.addItem(FromWindows1252(row)); }

void WindowView::ShowBusyPointer() {
  if (busy_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  busy_ = true;
}

void WindowView::ShowDefaultPointer() {
  if (!busy_) return;
  QApplication::restoreOverrideCursor();
  busy_ = false;
}

void WindowView::ShowFailure(std::string_view description) {
  // The system's own description, in the locale's encoding (strerror).
  showMessage_(
      QString::fromLocal8Bit(description.data(), static_cast<qsizetype>(description.size())));
}

}  // namespace tarvolin
