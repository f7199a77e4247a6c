#include "app/result_text.h"

#include <vector>

#include "analysis/dump.h"
#include "app/dump_display.h"
#include "app/window_view.h"

namespace tarvolin {

namespace {

constexpr QChar LineEnd = QLatin1Char('\n');

void AppendLines(QString& text, const std::vector<std::string>& lines,
                 const QFontMetrics& metrics) {
  for (const std::string& line : lines) text += ShownLine(line, metrics) + LineEnd;
}

}  // namespace

QString ShownLine(std::string_view line, const QFontMetrics& metrics) {
  return DisplayCells(FromWindows1252(line), metrics);
}

QString ResultText(const ShownResult& result, const ResultFonts& fonts) {
  QString text = QStringLiteral("Header(s):\n");
  AppendLines(text, result.HeaderLines, fonts.HeaderLines);
  text += QStringLiteral("Extension:\n");
  if (!result.ExtensionText.empty()) {
    text += ShownLine(result.ExtensionText, fonts.ExtensionText) + LineEnd;
  }
  text += QStringLiteral("First 128 bytes:\n");
  if (!result.DumpRows.empty()) {
    // A row's label and ": " come before the ruler's first column.
    text += QStringLiteral("    ") + ShownLine(DumpRuler, fonts.Dump) + LineEnd;
    AppendLines(text, result.DumpRows, fonts.Dump);
  }
  return text;
}

}  // namespace tarvolin
