#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace quavera {

// What a drag from a table carries and shows.
struct DragRequest {
    QString text;   // the payload, under the plain-text type
    QPixmap image;  // what follows the pointer
    QPoint hotSpot; // the pointer's place in the image
};

// Runs a drag until it is dropped or given up. Every drag goes through this, so
// tests can see what a drag would carry without a window system that drags.
class DragSession {
public:
    virtual ~DragSession() = default;
    // The action the drop performed; Qt::IgnoreAction when nothing took it.
    virtual Qt::DropAction dragImage(QWidget* source, const DragRequest& request) = 0;

    // The process-wide session; the real one unless a test installs another.
    static DragSession& shared();
    static void setShared(DragSession* session);
};

// The platform's drag and drop.
class QtDragSession : public DragSession {
public:
    Qt::DropAction dragImage(QWidget* source, const DragRequest& request) override;
};

} // namespace quavera
