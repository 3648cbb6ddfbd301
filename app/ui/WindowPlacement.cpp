/*
 * Fits a window's size to its screen and carries the position of its contents across a close and
 * reopen in a dynamic property on the window itself, so the place lasts as long as the widget
 * does.
 */
#include "app/ui/WindowPlacement.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace quavera {

namespace {
constexpr const char* kKeptPosition = "quaveraKeptPosition";
} // namespace

QSize sizeWithin(QSize preferred, QSize minimum, const QRect& available) {
    // With 1024x768 available the room is 1008x720, so a preferred 1200x700 becomes 1008x700; a
    // minimum width of 1100 would win over the room.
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
    // Read before close(), while the window still shows; a hidden, maximized or full-screen window
    // leaves the earlier kept place as it was.
    if (window->isVisible() && !window->isMaximized() && !window->isFullScreen())
        window->setProperty(kKeptPosition, window->geometry().topLeft());
    window->close();
}

void moveToKeptPlace(QWidget* window) {
    // A maximized window comes back maximized; a place would take it out of that.
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QVariant kept = window->property(kKeptPosition);
    // Unlike move(), setGeometry() places the contents, whatever the frame.
    if (kept.isValid())
        window->setGeometry(QRect(kept.toPoint(), window->size()));
}

} // namespace quavera
