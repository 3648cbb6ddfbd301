/*
 * Sends a drag through the session given to setShared, or through the platform's own when none is
 * set.
 */
#include "app/ui/DragSession.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace quavera {

namespace {
// Not owned: whoever installs a session keeps it alive until another one or null replaces it.
DragSession* installed = nullptr;
} // namespace

DragSession& DragSession::shared() {
    static QtDragSession platform;
    return installed ? *installed : platform;
}

void DragSession::setShared(DragSession* session) {
    installed = session;
}

Qt::DropAction QtDragSession::dragImage(QWidget* source, const DragRequest& request) {
    // Neither object is deleted here: the drag owns its data, and Qt disposes of the drag
    // afterwards.
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    data->setText(request.text);
    drag->setMimeData(data);
    drag->setPixmap(request.image);
    drag->setHotSpot(request.hotSpot);
    // Every operation is offered, inside the application and outside alike.
    return drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

} // namespace quavera
