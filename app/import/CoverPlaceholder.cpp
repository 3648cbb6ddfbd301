/*
 * Paints a square cover picture: a diagonal gradient with a translucent white note over it, all
 * measures being fractions of the side so that the picture scales.
 */
#include "app/import/CoverPlaceholder.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quavera::importer {

QImage coverPlaceholder(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(0x8a, 0x9a, 0xb8));
    background.setColorAt(1, QColor(0x3c, 0x46, 0x62));
    // Must cover the whole image, since a new QImage leaves its pixels uninitialised.
    p.fillRect(image.rect(), background);

    // An eighth note, its head low on the left, its stem rising to a flag on the right.
    const double s = side;
    const QColor ink(255, 255, 255, 215);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.save();
    // Moving before rotating tilts the head about its own centre; the restore below keeps stem and
    // flag upright.
    p.translate(0.40 * s, 0.70 * s);
    p.rotate(-22);
    p.drawEllipse(QPointF(0, 0), 0.13 * s, 0.095 * s);
    p.restore();
    // For a side of 200 this is 103, 23 right of the head's centre and within its half-width of
    // 26.
    const double stemX = 0.40 * s + 0.115 * s;
    p.drawRect(QRectF(stemX - 0.025 * s, 0.22 * s, 0.05 * s, 0.46 * s));
    QPainterPath flag;
    flag.moveTo(stemX, 0.22 * s);
    flag.cubicTo(stemX + 0.05 * s, 0.34 * s, stemX + 0.22 * s, 0.36 * s, stemX + 0.14 * s,
                 0.56 * s);
    flag.cubicTo(stemX + 0.16 * s, 0.42 * s, stemX + 0.06 * s, 0.38 * s, stemX, 0.36 * s);
    flag.closeSubpath();
    p.drawPath(flag);
    return image;
}

} // namespace quavera::importer
