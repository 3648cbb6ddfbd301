/*
 * Keeps one image and works out its place at each paint, so a resize needs no step of its own.
 */
#include "app/ui/CoverArtView.h"

#include <QPainter>

namespace quavera {

CoverArtView::CoverArtView(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CoverArtView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void CoverArtView::paintEvent(QPaintEvent*) {
    // A null image leaves the widget blank.
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 600 by 300 image in a 200 by 200 widget becomes 200 by 100 and is drawn at (0, 50).
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    painter.drawImage(target, image_);
}

} // namespace quavera
