#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QListWidget;

namespace tarvolin {

// The result as the window shows it, as plain text for the clipboard: the
// header lines, the extension text, and the ruler over the dump rows. Every
// character the window draws as a placeholder dot (control characters, and
// those the font lacks) is that dot here too, so the text never carries a raw
// control character.
QString ResultText(const QListWidget& list1, const QLabel& label7, const QLabel& ruler,
                   const QListWidget& list2);

// One line as shown in a control with Metrics' font.
QString ShownLine(const QString& text, const QFontMetrics& metrics);

}  // namespace tarvolin
