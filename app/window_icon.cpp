#include "app/window_icon.h"

#include <QImage>
#include <QPixmap>

namespace tarvolin {

namespace {
// An XPM picture is C source: the arrays tarvolin_xpm and tarvolin_16_xpm.
#include "app/tarvolin-16.xpm"
#include "app/tarvolin.xpm"
}  // namespace

QIcon WindowIcon() {
  // The sizes the desktop's icon theme has, drawn as the build draws them:
  // 16 by hand, the others the 32 x 32 picture with every pixel a sharp
  // square, so a high-density screen or a task switcher gets a crisp one.
  QIcon icon;
  const QImage designed(tarvolin_xpm);
  icon.addPixmap(QPixmap(tarvolin_16_xpm));
  for (int size : {32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(
        designed.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  }
  return icon;
}

}  // namespace tarvolin
