#include "app/ui/MyWindow.h"

#include "platform/core/ImageLookup.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QCloseEvent>

namespace quavera {

MyWindow::MyWindow(QWidget* parent) : QMainWindow(parent) {
    // Closed windows are reopened later, so closing must never destroy it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void MyWindow::update() {
    if (hasTexture_) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(imageNamed(images::backgroundImage)));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    repaint();
}

void MyWindow::closeEvent(QCloseEvent* event) {
    NotificationCenter::defaultCenter().post(notifications::CLOSING_WINDOW);
    QMainWindow::closeEvent(event);
}

} // namespace quavera
