#include "app/copy_commands.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace tarvolin {

namespace {

void Copy(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace

QAction* AddCopyCommand(QWidget& window, const std::function<QString()>& whole) {
  auto* copy = new QAction(QStringLiteral("&Copy"), &window);
  copy->setObjectName(QStringLiteral("CopyResult"));
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(copy, &QAction::triggered, &window, [whole] { Copy(whole()); });
  window.addAction(copy);
  return copy;
}

void AddCopyMenu(QWidget& control, QAction& copy,
                 const std::function<QString(const QPoint&)>& lineAt, const QList<QAction*>& more) {
  control.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&control, &QWidget::customContextMenuRequested, &control,
                   [&control, &copy, lineAt, more](const QPoint& point) {
                     QMenu menu(&control);
                     menu.setObjectName(QStringLiteral("CopyMenu"));
                     menu.addAction(&copy);
                     const QString line = lineAt(point);
                     QAction* copyLine = menu.addAction(QStringLiteral("Copy &line"));
                     copyLine->setEnabled(!line.isEmpty());
                     QObject::connect(copyLine, &QAction::triggered, &menu, [line] { Copy(line); });
                     if (!more.isEmpty()) menu.addSeparator();
                     menu.addActions(more);
                     // A list gives the point in its viewport's coordinates.
                     auto* area = qobject_cast<QAbstractScrollArea*>(&control);
                     QWidget* origin = area ? area->viewport() : &control;
                     menu.exec(origin->mapToGlobal(point));
                   });
}

}  // namespace tarvolin
