#pragma once

#include <QLabel>

namespace tarvolin {

// The extension text (Label7): a bordered label that wraps its text. A text
// that the label cannot hold in the window's font is shown in the largest
// smaller font that it fits, down to SmallestPoints; a text that fits none
// shows the lines that fit, the last one ended with "…", and the whole text
// comes first in the tooltip. The label's own text() is what it shows; its
// accessible name is the whole text. It takes the focus by Tab and by a
// click, and shows it with a ring inside its border.
class ExtensionLabel final : public QLabel {
 public:
  static constexpr double SmallestPoints = 6.0;

  explicit ExtensionLabel(QWidget* parent);

  // The text to show, whole.
  void SetWholeText(const QString& text);
  const QString& WholeText() const { return whole_; }
  // The second opinion for the tooltip, on its own line after the whole text
  // where the label cannot show it; empty for none.
  void SetSecondOpinion(const QString& description);

  // Where the text is drawn: the contents less the margin.
  QRect TextRoom() const;
  // Whether Text, drawn in Font, fits Room as this label wraps it.
  static bool Fits(const QString& text, const QFont& font, const QRect& room);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Fit();
  void ShowToolTip();

  QString whole_;
  QString opinion_;
  bool shownWhole_ = true;
};

}  // namespace tarvolin
