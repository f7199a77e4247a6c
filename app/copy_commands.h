#pragma once

#include <functional>

#include <QString>

class QPoint;
class QWidget;

namespace tarvolin {

// Gives Control the commands that copy the result: Ctrl+C (while it has the
// keyboard focus) and a context menu of "Copy" (Whole) and "Copy line"
// (LineAt: the line at a point of the control, in its viewport's coordinates
// for a list; an empty text where there is none, which disables the command).
void AddCopyCommands(QWidget& control, std::function<QString()> whole,
                     std::function<QString(const QPoint&)> lineAt);

}  // namespace tarvolin
