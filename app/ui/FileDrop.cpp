/*
 * Lets a window take local files dropped on it, by filtering its events and handing the paths to a
 * callback.
 */
#include "app/ui/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace quavera {

// Other URLs are passed over, so a mixed drag yields just its files; null data gives an empty
// list.
QStringList droppedLocalFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

// The window is the parent, so the filter and its callback live until the window goes.
FileDropTarget::FileDropTarget(QWidget* window, std::function<void(const QStringList&)> dropped)
    : QObject(window), dropped_(std::move(dropped)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
        // both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (droppedLocalFiles(drag->mimeData()).isEmpty())
            return QObject::eventFilter(watched, event);
        // Copy is set whatever the source proposed, so that it is not told its files were moved.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedLocalFiles(drop->mimeData());
        // A drop without local files is left to the window's own handling.
        if (paths.isEmpty())
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        dropped_(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace quavera
