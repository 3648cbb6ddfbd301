#pragma once

#include "app/ui/DragSession.h"

#include <QMimeData>
#include <QPoint>
#include <vector>

namespace quavera {
class MyTableView;
}

namespace quavera::test {

// Mouse gestures on a table, sent to its viewport as the window system would.
// Points are in viewport coordinates.
QPoint cellCenter(const MyTableView* table, int row, const char* columnIdentifier);
void press(MyTableView* table, QPoint at);
void moveTo(MyTableView* table, QPoint at);
void release(MyTableView* table, QPoint at);
void click(MyTableView* table, QPoint at);
void doubleClick(MyTableView* table, QPoint at);
// A press, two drag events sideways and the release.
void dragSideways(MyTableView* table, QPoint from);

// What a drop of text onto the table does: enter, move, drop at a point.
// False when the table refused the drag on entering.
bool dropText(MyTableView* table, const QString& text, QPoint at);

// Records the drags a table starts instead of running them; installs itself as
// the shared session while it lives.
class RecordingDragSession : public DragSession {
public:
    RecordingDragSession();
    ~RecordingDragSession() override;
    Qt::DropAction dragImage(QWidget* source, const DragRequest& request) override;

    struct Drag {
        QWidget* source;
        DragRequest request;
    };
    std::vector<Drag> drags;
};

} // namespace quavera::test
