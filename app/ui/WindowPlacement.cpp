#include "app/ui/WindowPlacement.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace quavera {

namespace {
constexpr const char* kKeptFramePosition = "quaveraKeptFramePosition";
} // namespace

QSize sizeWithin(QSize preferred, QSize minimum, const QRect& available) {
    const QSize room = available.size() - kFrameAllowance;
    return {std::max(minimum.width(), std::min(preferred.width(), room.width())),
            std::max(minimum.height(), std::min(preferred.height(), room.height()))};
}

void resizeToFitScreen(QWidget* window, QSize preferred) {
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(preferred);
        return;
    }
    window->resize(sizeWithin(preferred,
                              window->minimumSizeHint().expandedTo(window->minimumSize()),
                              screen->availableGeometry()));
}

void keepPlaceAndClose(QWidget* window) {
    if (window->isVisible())
        window->setProperty(kKeptFramePosition, window->frameGeometry().topLeft());
    window->close();
}

void moveToKeptPlace(QWidget* window) {
    const QVariant kept = window->property(kKeptFramePosition);
    // For a window, move() places its frame.
    if (kept.isValid())
        window->move(kept.toPoint());
}

} // namespace quavera
