#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quavera {

class MySlider;

// Draws a slider in the application's own look: a thin black outline filled
// with pale olive, and the "tracker" image as the knob (looked up at every
// drawing, so a skin's knob shows at the next redraw). Rectangles are in the
// slider's length-wise frame: x runs from the minimum to the maximum.
class MySliderCell {
public:
    virtual ~MySliderCell() = default;

    static constexpr qreal kBarHeight = 20; // the drawing rectangle across the bar
    static constexpr qreal kKnobWidth = 20; // the knob rectangle along the bar
    static QColor fillColor();

    // The rectangle drawn in: the frame, held to kBarHeight across and centred.
    virtual QRectF drawingRectForBounds(const QRectF& bounds) const;
    virtual void drawInteriorWithFrame(QPainter& painter, const QRectF& cellFrame,
                                       const MySlider& controlView);
    virtual void drawBarInside(QPainter& painter, const QRectF& rect, bool flipped);
    virtual void drawKnob(QPainter& painter, const QRectF& knobRect);

    // The standard knob placement for the slider's value within r.
    QRectF knobRectFor(const MySlider& slider, const QRectF& r) const;
    // The value under a length-wise position within r (the knob's centre there).
    int valueAt(const MySlider& slider, const QRectF& r, qreal x) const;

    static QRectF outlineRect(const QRectF& r) {
        return {r.x(), r.y() + 6, r.width() - 2, r.height() - 12};
    }
    static QRectF fillRect(const QRectF& r) {
        return {r.x() + 1, r.y() + 8, r.width() - 4, r.height() - 16};
    }
    static QPointF knobImageOrigin(const QRectF& knob) { return {knob.x() + 4, knob.y() + 15}; }
};

} // namespace quavera
