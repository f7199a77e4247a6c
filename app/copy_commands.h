#pragma once

#include <functional>

#include <QList>
#include <QString>

class QAction;
class QPoint;
class QWidget;

namespace tarvolin {

// The command that copies the whole result (Whole): "&Copy", on Ctrl+C
// wherever the keyboard focus is in Window. A control that copies text of its
// own (the pattern box's line edit) keeps Ctrl+C while it has the focus.
QAction* AddCopyCommand(QWidget& window, const std::function<QString()>& whole);

// Gives Control a context menu of Copy (the command above) and "Copy &line"
// (LineAt: the line at a point of the control, in its viewport's coordinates
// for a list; an empty text where there is none, which disables the command).
// More commands, each followed by nothing, come after those two.
void AddCopyMenu(QWidget& control, QAction& copy,
                 const std::function<QString(const QPoint&)>& lineAt,
                 const QList<QAction*>& more = {});

}  // namespace tarvolin
