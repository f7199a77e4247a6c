#include "app/window_view.h"

#include <QApplication>
#include <QListWidget>

#include "analysis/charset.h"
#include "app/dump_display.h"
#include "app/extension_label.h"

namespace tarvolin {

QString FromWindows1252(std::string_view bytes) {
  // Every character of the set lies in the Basic Multilingual Plane, so each
  // byte is one UTF-16 unit.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) {
    *out++ = QChar(static_cast<char16_t>(Windows1252[static_cast<unsigned char>(byte)]));
  }
  return text;
}

WindowView::WindowView(QListWidget& headerList, ExtensionLabel& extensionText, QListWidget& dump,
                       MessageShower showMessage)
    : headerList_(headerList),
      extensionText_(extensionText),
      dump_(dump),
      showMessage_(std::move(showMessage)) {}

WindowView::~WindowView() { ShowDefaultPointer(); }

void WindowView::ClearOutputs() {
  SetExtensionText({});
  ClearHeaderLines();
  ClearDumpRows();
}

void WindowView::ClearHeaderLines() {
  headerList_.clear();
  result_.HeaderLines.clear();
}

void WindowView::AppendHeaderLine(std::string_view line) {
  result_.HeaderLines.emplace_back(line);
  auto* item = new QListWidgetItem(FromWindows1252(line), &headerList_);
  item->setToolTip(item->text());  // the whole line, however narrow the list
  item->setData(Qt::AccessibleTextRole, DisplayCells(item->text(), headerList_.fontMetrics()));
}

void WindowView::SetExtensionText(std::string_view text) {
  result_.ExtensionText.assign(text);
  extensionText_.SetWholeText(FromWindows1252(text));
}

void WindowView::ClearDumpRows() {
  dump_.clear();
  result_.DumpRows.clear();
}

void WindowView::AppendDumpRow(std::string_view row) {
  result_.DumpRows.emplace_back(row);
  auto* item = new QListWidgetItem(FromWindows1252(row), &dump_);
  // A screen reader reads the row as it is drawn: a dot for each character
  // that is drawn as one.
  item->setData(Qt::AccessibleTextRole, DisplayCells(item->text(), dump_.fontMetrics()));
}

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
