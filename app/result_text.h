#pragma once

#include <string_view>

#include <QFontMetrics>
#include <QString>

namespace tarvolin {

struct ShownResult;

// The fonts the three outputs are drawn in; the ruler shares the dump's.
struct ResultFonts {
  QFontMetrics HeaderLines;
  QFontMetrics ExtensionText;
  QFontMetrics Dump;
};

// The result as the window shows it, as plain text for the clipboard: the
// header lines, the extension text, and the ruler over the dump rows. Every
// character the window draws as a placeholder dot (control characters, and
// those the font lacks) is that dot here too, so the text never carries a raw
// control character.
QString ResultText(const ShownResult& result, const ResultFonts& fonts);

// One line of the analysis as shown in a control with Metrics' font.
QString ShownLine(std::string_view line, const QFontMetrics& metrics);

}  // namespace tarvolin
