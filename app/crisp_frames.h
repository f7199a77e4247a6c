#pragma once

#include <QProxyStyle>

namespace tarvolin {

// The application's style with its frames drawn whole at fractional scale
// factors (QT_SCALE_FACTOR=1.25, say). A style draws a frame's one-pixel line
// centred on the outermost row of pixels, so half of it lies outside the
// widget; at a fractional factor the half left inside can miss every device
// pixel, and the top edge vanishes. Moved half a pixel in, the line covers
// its row whole. At whole factors the frames are drawn as the style draws them.
class CrispFrameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace tarvolin
