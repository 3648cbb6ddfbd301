/*
 * Draws the bar and knob and does the arithmetic between a slider's value and a place on the bar.
 * The slider has drawInteriorWithFrame paint it and asks valueAt for the value under the mouse;
 * both work from drawingRectForBounds, so a press hits what is drawn. knobRectFor and valueAt are
 * inverses, apart from rounding, and must change together.
 */
#include "app/ui/MySliderCell.h"

#include "app/ui/MySlider.h"
#include "platform/widgets/ImageLookup.h"

#include <QPainter>
#include <algorithm>

namespace quavera {

QColor MySliderCell::fillColor() {
    // Calibrated RGB with single-precision components.
    return QColor::fromRgbF(0.8359370231628418f, 0.8554679751396179f, 0.7460899949073792f, 1.0f);
}

QRectF MySliderCell::drawingRectForBounds(const QRectF& bounds) const {
    if (bounds.height() <= kBarHeight)
        return bounds;
    return {bounds.x(), bounds.y() + (bounds.height() - kBarHeight) / 2, bounds.width(),
            kBarHeight};
}

void MySliderCell::drawInteriorWithFrame(QPainter& painter, const QRectF& cellFrame,
                                         const MySlider& controlView) {
    const QRectF r = drawingRectForBounds(cellFrame);
    painter.save();
    drawBarInside(painter, r, true);
    drawKnob(painter, knobRectFor(controlView, r));
    painter.restore();
}

void MySliderCell::drawBarInside(QPainter& painter, const QRectF& rect, bool) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A one-point frame inside the rectangle's edges, as the platform frames.
    const QRectF outline = outlineRect(rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // For a rectangle of 160 by 20 the outline is 158 by 8 at y 6 and the fill 156 by 4 at (1, 8).
    // QRectF::bottom() is y plus height, 14 here, so the lower line covers y 13 to 14.
    painter.drawRect(QRectF(outline.x(), outline.y(), outline.width(), 1));
    painter.drawRect(QRectF(outline.x(), outline.bottom() - 1, outline.width(), 1));
    painter.drawRect(QRectF(outline.x(), outline.y(), 1, outline.height()));
    painter.drawRect(QRectF(outline.right() - 1, outline.y(), 1, outline.height()));
    painter.fillRect(fillRect(rect), fillColor());
}

void MySliderCell::drawKnob(QPainter& painter, const QRectF& knobRect) {
    const QPixmap tracker = imageNamed(QString::fromLatin1(images::tracker));
    if (tracker.isNull())
        return;
    // The point is the image's lower-left corner (its origin on the platform),
    // drawn upright in the slider's top-down coordinates.
    const QPointF origin = knobImageOrigin(knobRect);
    const QSizeF size = tracker.deviceIndependentSize();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(QPointF(origin.x(), origin.y() - size.height()), tracker);
}

QRectF MySliderCell::knobRectFor(const MySlider& slider, const QRectF& r) const {
    const int span = slider.maximum() - slider.minimum();
    const qreal travel = std::max<qreal>(r.width() - kKnobWidth, 0);
    // Uses sliderPosition() and not value(), so the knob follows the mouse while tracking is off.
    // A width of 160 leaves 140 of travel, and position 50 of 0 to 100 puts the knob at x 70; an
    // empty range puts it at the start.
    const qreal fraction =
        span > 0 ? qreal(slider.sliderPosition() - slider.minimum()) / qreal(span) : 0;
    return {r.x() + travel * std::clamp<qreal>(fraction, 0, 1), r.y(), kKnobWidth, r.height()};
}

int MySliderCell::valueAt(const MySlider& slider, const QRectF& r, qreal x) const {
    const qreal travel = r.width() - kKnobWidth;
    if (travel <= 0)
        return slider.minimum();
    // Half a knob is taken off so that the knob's centre lands under the pointer: at width 160 and
    // range 0 to 100, x = 80 gives 70 / 140 and so 50.
    const qreal fraction = std::clamp<qreal>((x - r.x() - kKnobWidth / 2) / travel, 0, 1);
    const double value =
        slider.minimum() + fraction * (double(slider.maximum()) - slider.minimum());
    // Adding 0.5 rounds, as int() cuts off the fraction; the clamp keeps a maximum at the top of
    // int's range from overflowing.
    return int(std::clamp<double>(value + 0.5, slider.minimum(), slider.maximum()));
}

} // namespace quavera
