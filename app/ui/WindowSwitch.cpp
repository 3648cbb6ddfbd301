#include "app/ui/WindowSwitch.h"

#include "app/ui/MyWindow.h"
#include "app/ui/Outlets.h"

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
        bringToFront(o.smallWindow);
        o.mainWindow->close();
        o.playButtonM->setEnabled(o.playButton && o.playButton->isEnabled());
        o.songTextM->setHidden(o.songText->isHidden());
        o.songTextM->setText(o.songText->text());
    } else if (title == kMiniTitle) {
        if (o.playButton)
            o.playButton->setEnabled(o.playButtonM->isEnabled());
        bringToFront(o.mainWindow);
        o.smallWindow->close();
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

bool ZoomWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowStateChange || allowing_)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (!window || !window->isVisible() || !window->isMaximized() ||
        old.testFlag(Qt::WindowMaximized))
        return false;
    // The platform has no question before zooming, so the zoom is taken back
    // at once (the window manager restores the size it had) and the question
    // is asked after.
    const QRect proposed = window->geometry();
    window->setWindowState(old);
    QPointer<QWidget> guarded = window;
    QMetaObject::invokeMethod(
        this,
        [this, guarded, proposed] {
            if (guarded && handler_(guarded, proposed)) {
                allowing_ = true;
                guarded->setWindowState(guarded->windowState() | Qt::WindowMaximized);
                allowing_ = false;
            }
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace quavera
