#include "app/crisp_frames.h"

#include <QPainter>

#include <cmath>

namespace tarvolin {

namespace {

// Whether Ratio (a scale to device pixels) is a fractional scale factor.
bool IsFractionalScale(qreal ratio) { return std::abs(ratio - std::round(ratio)) > 0.01; }

// The scale from the painter's coordinates to device pixels: the device's
// pixel ratio, also where a widget is rendered into another device.
bool PaintsAtFractionalScale(const QPainter& painter) {
  const QTransform toDevice = painter.deviceTransform();
  return IsFractionalScale(toDevice.m11()) || IsFractionalScale(toDevice.m22());
}

}  // namespace

void CrispFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
  const bool frame = element == PE_Frame || element == PE_FrameLineEdit ||
                     element == PE_PanelLineEdit || element == PE_FrameFocusRect;
  if (!frame || !PaintsAtFractionalScale(*painter)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->translate(0.5, 0.5);
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  painter->restore();
}

}  // namespace tarvolin
