// Draws the window's 32 x 32 icon as the desktop's icon theme wants it: PNGs
// of the usual sizes and an SVG, under OUTPUT/hicolor/.
//
//   tarvolin-make-icons OUTPUT
//
// The picture is pixel art, so it is enlarged by whole multiples with every
// pixel a sharp square, and the SVG draws each pixel as a square too: both
// stay crisp at any size. 16 x 16 has a picture of its own, redrawn by hand:
// halving would blur the outlines away. 48, one and a half times 32, repeats
// every other pixel, which keeps the edges hard.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {
// An XPM picture is C source: the arrays tarvolin_xpm and tarvolin_16_xpm.
#include "app/tarvolin-16.xpm"
#include "app/tarvolin.xpm"

constexpr int DesignedSize = 32;

QImage Resized(const QImage& icon, int size) {
  if (size == 16) return QImage(tarvolin_16_xpm).convertToFormat(QImage::Format_ARGB32);
  return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// One rectangle for every run of pixels of one colour along a row.
QString Svg(const QImage& icon) {
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\""
      << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height()
      << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height(); ++y) {
    int x = 0;
    while (x < icon.width()) {
      const QRgb colour = icon.pixel(x, y);
      int end = x + 1;
      while (end < icon.width() && icon.pixel(end, y) == colour) ++end;
      if (qAlpha(colour) != 0) {
        out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return svg;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvolin-make-icons OUTPUT\n");
    return 2;
  }
  const QString theme = QFile::decodeName(argv[1]) + QStringLiteral("/hicolor");
  const QImage icon = QImage(tarvolin_xpm).convertToFormat(QImage::Format_ARGB32);
  if (icon.width() != DesignedSize || icon.height() != DesignedSize) {
    std::fprintf(stderr, "tarvolin-make-icons: the window icon is not 32 x 32\n");
    return 1;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString folder = theme + QStringLiteral("/%1x%1/apps").arg(size);
    const QString path = folder + QStringLiteral("/tarvolin.png");
    if (!QDir().mkpath(folder) || !Resized(icon, size).save(path, "PNG")) {
      std::fprintf(stderr, "tarvolin-make-icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString folder = theme + QStringLiteral("/scalable/apps");
  const QString path = folder + QStringLiteral("/tarvolin.svg");
  if (!QDir().mkpath(folder) || !Write(path, Svg(icon).toUtf8())) {
    std::fprintf(stderr, "tarvolin-make-icons: cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}
