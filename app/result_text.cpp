#include "app/result_text.h"

#include <QLabel>
#include <QListWidget>

#include "app/dump_display.h"

namespace tarvolin {

namespace {

constexpr QChar LineEnd = QLatin1Char('\n');

void AppendRows(QString& text, const QListWidget& list) {
  const QFontMetrics metrics(list.font());
  for (int row = 0; row < list.count(); ++row) {
    text += ShownLine(list.item(row)->text(), metrics) + LineEnd;
  }
}

}  // namespace

QString ShownLine(const QString& text, const QFontMetrics& metrics) {
  return DisplayCells(text, metrics);
}

QString ResultText(const QListWidget& list1, const QLabel& label7, const QLabel& ruler,
                   const QListWidget& list2) {
  QString text = QStringLiteral("Header(s):\n");
  AppendRows(text, list1);
  text += QStringLiteral("Extension:\n");
  if (!label7.text().isEmpty()) text += ShownLine(label7.text(), label7.fontMetrics()) + LineEnd;
  text += QStringLiteral("First 128 bytes:\n");
  if (list2.count() > 0) {
    // A row's label and ": " come before the ruler's first column.
    text += QStringLiteral("    ") + ShownLine(ruler.text(), ruler.fontMetrics()) + LineEnd;
    AppendRows(text, list2);
  }
  return text;
}

}  // namespace tarvolin
