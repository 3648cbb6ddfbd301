#include "app/ui/WindowSwitch.h"

#include "app/ui/MyWindow.h"
#include "app/ui/Outlets.h"
#include "app/ui/WindowPlacement.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QWindowStateChangeEvent>

namespace quavera {

namespace {
const QString kMainTitle = QStringLiteral("Quavera");
const QString kMiniTitle = QStringLiteral(" Quavera ");
} // namespace

bool switchWindows(Outlets& o, QWidget* window, bool smallLevel) {
    const QString title = window ? window->windowTitle() : QString();
    // The window that opens is shown before the other closes, so there is
    // always an open window and the application does not take the switch for
    // its last window closing.
    if (title == kMainTitle) {
        o.mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        setFloatingLevel(o.smallWindow, smallLevel);
        moveToKeptPlace(o.smallWindow);
        bringToFront(o.smallWindow);
        keepPlaceAndClose(o.mainWindow);
        o.playButtonM->setEnabled(o.playButton && o.playButton->isEnabled());
        o.songTextM->setHidden(o.songText->isHidden());
        o.songTextM->setText(o.songText->text());
    } else if (title == kMiniTitle) {
        if (o.playButton)
            o.playButton->setEnabled(o.playButtonM->isEnabled());
        moveToKeptPlace(o.mainWindow);
        bringToFront(o.mainWindow);
        keepPlaceAndClose(o.smallWindow);
    }
    return false;
}

void setFloatingLevel(QWidget* window, bool floating) {
    if (isFloatingLevel(window) == floating)
        return;
    // Changing a window's flags hides it; a shown window is shown again.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (shown)
        window->show();
}

bool isFloatingLevel(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

ZoomWatcher::ZoomWatcher(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

void ZoomWatcher::watch(QWidget* window) {
    window->installEventFilter(this);
}

template <typename Value> void ZoomWatcher::Recent<Value>::update(Value now) {
    if (value && now == *value)
        return;
    previous = value;
    value = now;
    changed.start();
}

template <typename Value> Value ZoomWatcher::Recent<Value>::beforeZoom(Value now) const {
    // Window managers change the frame and announce the state in either order.
    const bool changedForZoom = changed.isValid() && changed.elapsed() < kZoomBurstMs && previous;
    return (changedForZoom ? previous : value).value_or(now);
}

bool ZoomWatcher::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || allowing_)
        return false;
    Track& track = tracks_[window];
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (!window->isMaximized()) {
            track.size.update(window->size());
            track.place.update(window->geometry().topLeft());
        }
        break;
    case QEvent::Show:
        // Back after a switch: at the size it had before the zoom, whatever
        // the window manager did with it meanwhile.
        if (track.restoreSize.isValid())
            window->resize(std::exchange(track.restoreSize, QSize()));
        break;
    case QEvent::WindowStateChange:
        if (window->isVisible() && window->isMaximized() &&
            !static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMaximized))
            zoomRequested(window, static_cast<QWindowStateChangeEvent*>(event)->oldState());
        break;
    default:
        break;
    }
    return false;
}

void ZoomWatcher::zoomRequested(QWidget* window, Qt::WindowStates old) {
    Track& track = tracks_[window];
    const QSize normalSize = track.size.beforeZoom(window->size());
    const QPoint normalPlace = track.place.beforeZoom(window->geometry().topLeft());
    const QRect proposed = window->geometry();
    // The platform asks nothing before zooming: the zoom is taken back at once
    // and the question asked from the event loop.
    window->setWindowState(old);
    track.restoreSize = normalSize;
    QPointer<QWidget> guarded = window;
    QMetaObject::invokeMethod(
        this,
        [this, guarded, proposed, normalSize, normalPlace] {
            if (!guarded)
                return;
            // By now the window manager may have moved the window for the
            // zoom; a switch keeps the window's own place.
            guarded->setGeometry(QRect(normalPlace, normalSize));
            if (handler_(guarded, proposed)) {
                tracks_[guarded].restoreSize = QSize();
                allowing_ = true;
                guarded->setWindowState(guarded->windowState() | Qt::WindowMaximized);
                allowing_ = false;
            } else if (guarded->isVisible()) {
                tracks_[guarded].restoreSize = QSize();
            }
        },
        Qt::QueuedConnection);
}

} // namespace quavera
