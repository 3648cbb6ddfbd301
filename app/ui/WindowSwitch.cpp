#include "app/ui/WindowSwitch.h"

#include "app/ui/MyWindow.h"
#include "app/ui/Outlets.h"
#include "app/ui/WindowPlacement.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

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

} // namespace quavera
