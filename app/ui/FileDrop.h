#pragma once
// Files and folders dropped from the file manager onto a window (text/uri-list of file URLs).

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace quavera {

// The local paths the data names as file URLs; other URLs and texts are left out.
QStringList droppedLocalFiles(const QMimeData* data);

// Makes window take drops of local files, handing their paths to dropped.
class FileDropTarget : public QObject {
    Q_OBJECT
public:
    FileDropTarget(QWidget* window, std::function<void(const QStringList&)> dropped);

    // The window's drag and drop events.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> dropped_;
};

} // namespace quavera
