/*
 * Builds the visualizer's window with a black view that fills it, and hands both to the Outlets.
 * The window has no parent, so Qt does not delete it along with another widget.
 */
#include "app/ui/InterfaceParts.h"
#include "app/ui/Outlets.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quavera {

void buildVisualizerWindow(Outlets& o) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("visWnd"));
    window->setWindowTitle(QStringLiteral("Visualizer"));
    // Closing only hides the window, so the pointers kept in the Outlets stay valid.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("visView"));
    // The selector by object name keeps the black off child widgets.
    view->setStyleSheet(QStringLiteral("#visView { background: black; }"));
    view->setAttribute(Qt::WA_StyledBackground);
    view->setMinimumSize(320, 180);
    auto* viewLayout = new QVBoxLayout(view);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(640, 360);
    o.visWnd = window;
    o.visView = view;
}

} // namespace quavera
