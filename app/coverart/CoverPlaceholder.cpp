#include "app/coverart/CoverPlaceholder.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace quavera::coverart {

QImage coverPlaceholder(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(0x8a, 0x9a, 0xb8));
    background.setColorAt(1, QColor(0x3c, 0x46, 0x62));
    p.fillRect(image.rect(), background);

    // An eighth note, its head low on the left, its stem rising to a flag on the right; one
    // shape, so that where the parts meet is no brighter.
    const double s = side;
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 0.13 * s, 0.095 * s);
    QTransform place;
    place.translate(0.40 * s, 0.70 * s);
    place.rotate(-22);
    QPainterPath note = place.map(head);
    const double stemX = 0.40 * s + 0.115 * s;
    QPainterPath stem;
    stem.addRect(QRectF(stemX - 0.025 * s, 0.22 * s, 0.05 * s, 0.46 * s));
    QPainterPath flag;
    flag.moveTo(stemX, 0.22 * s);
    flag.cubicTo(stemX + 0.05 * s, 0.34 * s, stemX + 0.22 * s, 0.36 * s, stemX + 0.14 * s,
                 0.56 * s);
    flag.cubicTo(stemX + 0.16 * s, 0.42 * s, stemX + 0.06 * s, 0.38 * s, stemX, 0.36 * s);
    flag.closeSubpath();
    note = note.united(stem).united(flag);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawPath(note);
    return image;
}

} // namespace quavera::coverart
