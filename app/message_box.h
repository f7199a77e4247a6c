#pragma once

#include <QString>

class QWidget;

namespace tarvolin {

// Every message of the program: modal, an OK button only, no icon, the
// caption "Tarvolin". While it is open the pointer over it is the normal one,
// even when the window behind it shows the wait cursor.
// Without a parent, or before it is shown, the box is centred on the screen,
// frame and all, once the window manager has framed it.
void ShowMessageBox(QWidget* parent, const QString& text);

// The least width of a box, in pixels: enough for its caption in a window
// manager's title bar beside the title bar's buttons.
int MessageBoxLeastWidth(const QWidget& box);

// The About message: fourteen lines, the first of them empty.
QString AboutText();

}  // namespace tarvolin
