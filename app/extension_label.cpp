#include "app/extension_label.h"

#include <QPainter>
#include <QTextLayout>

#include "app/list_focus.h"
#include "app/window_design.h"

namespace tarvolin {

namespace {

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr double PointStep = 0.25;

// The lines of Text that fit Room in Font, the last one cut short with "…".
QString FirstLines(const QString& text, const QFont& font, const QRect& room) {
  const QFontMetrics metrics(font);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  int height = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(room.width());
    if (height + 2 * metrics.lineSpacing() > room.height()) {
      // The last line there is room for: the rest of the text, elided.
      lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, room.width());
      break;
    }
    height += metrics.lineSpacing();
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ExtensionLabel::ExtensionLabel(QWidget* parent) : QLabel(parent) {
  // A pixel clear of the border all round, so that glyphs reaching below
  // their font's descent (or a last line measured to the pixel) never touch it.
  setMargin(1);
  setAccessibleDescription(
      QStringLiteral("Extension: what the ending of the file's name usually stands for"));
  setAccessibleName(QStringLiteral("Extension"));
}

QRect ExtensionLabel::TextRoom() const {
  return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool ExtensionLabel::Fits(const QString& text, const QFont& font, const QRect& room) {
  const QRect needed = QFontMetrics(font).boundingRect(room, TextFlags, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

void ExtensionLabel::SetWholeText(const QString& text) {
  whole_ = text;
  Fit();
}

void ExtensionLabel::SetSecondOpinion(const QString& description) {
  opinion_ = description;
  ShowToolTip();
}

void ExtensionLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The lists' focus ring: two pixels of the focused selection's blue just
  // inside the border.
  QPainter painter(this);
  painter.setPen(
      QPen(QColor(FocusedSelection.Red, FocusedSelection.Green, FocusedSelection.Blue), 2));
  painter.setBrush(Qt::NoBrush);
  const int inset = frameWidth() + 1;
  painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void ExtensionLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void ExtensionLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

void ExtensionLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void ExtensionLabel::Fit() {
  // The designed font is the window's; a smaller one is this label's own.
  QFont font = parentWidget() ? parentWidget()->font() : QLabel::font();
  const QRect room = TextRoom();
  const double designed = font.pointSizeF();
  double points = designed;
  while (points > SmallestPoints && !Fits(whole_, font, room)) {
    points -= PointStep;
    font.setPointSizeF(points);
  }
  setFont(font);
  shownWhole_ = Fits(whole_, font, room);
  setText(shownWhole_ ? whole_ : FirstLines(whole_, font, room));
  // A screen reader reads the whole text, however much of it is shown.
  setAccessibleName(whole_.isEmpty() ? QStringLiteral("Extension") : whole_);
  ShowToolTip();
}

void ExtensionLabel::ShowToolTip() {
  if (shownWhole_) {
    setToolTip(opinion_);
  } else {
    setToolTip(opinion_.isEmpty() ? whole_ : whole_ + QLatin1Char('\n') + opinion_);
  }
}

}  // namespace tarvolin
