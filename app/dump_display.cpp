#include "app/dump_display.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

// A dump row's label and ": " come before the column of its first byte.
constexpr int RulerOffset = 4;
constexpr int DumpBaseMargin = 2;

// A white bullet: no byte of the character set decodes to it, so a byte that
// cannot be shown never looks like one that is (B7 is the middle dot, 2E the
// full stop). A font without it gets the full stop, as dumps of old do.
QChar PlaceholderFor(const QFontMetrics& metrics) {
  constexpr char16_t whiteBullet = 0x25E6;
  return metrics.inFontUcs4(whiteBullet) ? QChar(whiteBullet) : QLatin1Char('.');
}

// Calls Cell with each character of Text as it is drawn: the character's own
// UTF-16 units, or the placeholder. The units are views into Text, never
// copies.
template <typename CellFunction>
void ForEachCell(const QString& text, const QFontMetrics& metrics, CellFunction cell) {
  const QChar placeholder = PlaceholderFor(metrics);
  const qsizetype size = text.size();
  for (qsizetype at = 0; at < size;) {
    char32_t c = text[at].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && at + 1 < size && text[at + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[at], text[at + 1]);
      units = 2;
    }
    const bool drawable = QChar::isPrint(c) && metrics.inFontUcs4(c);
    cell(drawable ? text.constData() + at : &placeholder, drawable ? units : 1);
    at += units;
  }
}

int CodePointCount(const QString& text) {
  int count = 0;
  for (QChar c : text) count += c.isLowSurrogate() ? 0 : 1;
  return count;
}

}  // namespace

int CellWidth(const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (QChar c : QStringLiteral("0MW")) widest = std::max(widest, metrics.horizontalAdvance(c));
  return std::max(1, static_cast<int>(std::ceil(widest - 0.01)));
}

QString DisplayCells(const QString& text, const QFontMetrics& metrics) {
  QString cells;
  cells.reserve(text.size());
  ForEachCell(text, metrics,
              [&cells](const QChar* units, qsizetype count) { cells.append(units, count); });
  return cells;
}

void DrawCells(QPainter& painter, const QRect& area, int left, const QString& text) {
  const int cell = CellWidth(painter.font());
  int x = left;
  ForEachCell(text, painter.fontMetrics(), [&](const QChar* units, qsizetype count) {
    const QRect box(x, area.top(), cell, area.height());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                     QString::fromRawData(units, count));
    x += cell;
  });
}

void DumpDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = item.text;
  item.text.clear();
  const QWidget* widget = item.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The style draws the background, selection and focus; the cells are ours.
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const QPalette::ColorGroup group =
      (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QPalette::ColorRole role =
      (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
  painter->save();
  painter->setFont(item.font);
  painter->setPen(item.palette.color(group, role));
  DrawCells(*painter, item.rect, item.rect.left() + textMargin_, text);
  painter->restore();
}

QSize DumpDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const int width = 2 * textMargin_ + CellWidth(item.font) * CodePointCount(item.text);
  if (rowHeight_ > 0) return {width, rowHeight_};
  return {width, QFontMetrics(item.font).height()};
}

void RulerLabel::SetTextIndent(int pixels) {
  textIndent_ = pixels;
  update();
}

void RulerLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  DrawCells(painter, contentsRect(), contentsRect().left() + textIndent_, text());
}

int RulerCharacterX(const RulerLabel& ruler, int index) {
  return ruler.x() + ruler.contentsRect().left() + ruler.TextIndent() +
         index * CellWidth(ruler.font());
}

int DumpCharacterX(const QListWidget& dump, const DumpDelegate& delegate, int index) {
  // Items start at the left of the viewport, just inside the list's frame.
  return dump.x() + dump.frameWidth() + delegate.TextMargin() + index * CellWidth(dump.font());
}

void AlignRulerOverDump(RulerLabel& ruler, QListWidget& dump, DumpDelegate& delegate) {
  ruler.SetTextIndent(0);
  delegate.SetTextMargin(DumpBaseMargin);
  const int shift = DumpCharacterX(dump, delegate, RulerOffset) - RulerCharacterX(ruler, 0);
  if (shift >= 0) {
    ruler.SetTextIndent(shift);
  } else {
    delegate.SetTextMargin(DumpBaseMargin - shift);
  }
  const int needed = ruler.contentsRect().left() + ruler.TextIndent() +
                     CellWidth(ruler.font()) * CodePointCount(ruler.text());
  if (ruler.width() < needed) ruler.resize(needed, ruler.height());
  dump.doItemsLayout();
}

}  // namespace tarvolin

namespace tarvolin {

void FitDumpRows(QListWidget& dump, DumpDelegate& delegate) {
  const QFontMetrics metrics(dump.font());
  // Digits, capitals and the letters that reach lowest, with a pixel above
  // and below.
  const int glyphs = metrics.tightBoundingRect(QStringLiteral("0123456789ABCDEF:|@gjpqy")).height();
  const int least = std::min(metrics.height(), glyphs + 2);
  const int visible = dump.contentsRect().height();
  const int rows = std::max(1, visible / std::max(1, least));
  delegate.SetRowHeight(std::max(least, visible / rows));
  dump.doItemsLayout();
}

}  // namespace tarvolin
