#include "app/ui/MyWindow.h"

#include "app/ui/toolbar/MyToolbar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/widgets/ImageLookup.h"

#include <QCloseEvent>

namespace quavera {

MyWindow::MyWindow(QWidget* parent) : QMainWindow(parent) {
    // Closed windows are reopened later, so closing must never destroy it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void MyWindow::update() {
    if (hasTexture_) {
        if (!textureShown_) {
            hadOwnPalette_ = testAttribute(Qt::WA_SetPalette);
            normalPalette_ = palette();
            normalAutoFill_ = autoFillBackground();
        }
        // Looked up at each update, so a skin's image shows at the next one.
        const QPixmap tile = imageNamed(images::backgroundImage);
        // Styles that paint from the window colour alone (toolbars, for one)
        // get the tile's average colour rather than a texture brush's black.
        const QColor average =
            tile.isNull() ? palette().color(QPalette::Window)
                          : tile.toImage()
                                .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .pixelColor(0, 0);
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(average, tile));
        setPalette(pal);
        setAutoFillBackground(true);
        textureShown_ = true;
    } else if (textureShown_) {
        setPalette(hadOwnPalette_ ? normalPalette_ : QPalette());
        setAutoFillBackground(normalAutoFill_);
        textureShown_ = false;
    }
    repaint();
}

void MyWindow::setToolbar(MyToolbar* toolbar) {
    toolbar_ = toolbar;
    addToolBar(Qt::TopToolBarArea, toolbar);
}

void MyWindow::closeEvent(QCloseEvent* event) {
    NotificationCenter::defaultCenter().post(notifications::CLOSING_WINDOW);
    QMainWindow::closeEvent(event);
}

bool MyWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The platform updated windows after events; activation is the one that
    // matters here (a skin may have replaced the background image meanwhile).
    if (event->type() == QEvent::WindowActivate && hasTexture_)
        update();
    return handled;
}

} // namespace quavera
