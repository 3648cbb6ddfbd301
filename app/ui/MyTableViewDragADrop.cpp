// DragADrop: the drag of the song table's selection and the drop of track items.
#include "app/library/TrackItems.h"
#include "app/ui/DragSession.h"
#include "app/ui/FileDrop.h"
#include "app/ui/MyTableView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quavera {

namespace {

// Shared by every table: the row repainted when a drag leaves a table. A table that
// takes drops marks the row the drop goes to, so that is the row kept here.
int row = 0;

constexpr int kFrame = 3;

// The items of a dropped payload; nothing unless it is a property list of track items
// that all name a track (plain text from another application is not).
std::optional<TrackItems> droppedTrackItems(const QMimeData* data) {
    std::optional<TrackItems> items = trackItemsFromPlist(data->text().toStdString());
    if (items && !std::all_of(items->begin(), items->end(),
                              [](const TrackItem& item) { return item.trackID.has_value(); }))
        return std::nullopt;
    return items;
}

} // namespace

Qt::DropActions MyTableView::draggingSourceOperationMaskForLocal(bool) {
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void MyTableView::dragSelection(const QMouseEvent* event) {
    DragRequest request;
    request.text = QString::fromStdString(trackItemsToPlist(getSelectedPaths()));
    QPoint imageTopLeft;
    request.image = dragImageForRows(selectedRowsForDragging(), &imageTopLeft);
    request.hotSpot = event->position().toPoint() - imageTopLeft;
    DragSession::shared().dragImage(this, request);
}

QPixmap MyTableView::dragImageForRows(const QList<int>& rows, QPoint* topLeft) {
    // The image's top edge lines up with the first selected row's top; only rows in
    // sight are drawn, so a large selection makes no large image.
    const QRect visible = viewport()->rect();
    const int firstRow = rows.isEmpty() ? 0 : *std::min_element(rows.begin(), rows.end());
    QRect bounds(0, rowViewportPosition(firstRow), visible.width(), rowHeight(firstRow));
    for (int r : rows)
        if (rowRect(r).intersects(visible))
            bounds |= rowRect(r);
    bounds.setBottom(std::min(bounds.bottom(), std::max(bounds.top(), visible.bottom())));
    *topLeft = bounds.topLeft();

    QPixmap image(bounds.size().expandedTo(QSize(1, 1)));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(0.75);
    for (int r : rows) {
        const QRect shown = rowRect(r).intersected(visible);
        if (!shown.isEmpty())
            painter.drawPixmap(shown.topLeft() - bounds.topLeft(), viewport()->grab(shown));
    }
    return image;
}

void MyTableView::needsDisplayFrame() {
    const QRect v = viewport()->rect();
    const int x = v.x(), y = v.y(), w = v.width(), h = v.height();
    viewport()->update(x, y, kFrame, h);
    viewport()->update(x, y, w, kFrame);
    viewport()->update(x, y + h - kFrame, w, kFrame);
    viewport()->update(x + w - kFrame, y, kFrame, h);
}

Qt::DropActions MyTableView::draggingEntered(const QMimeData* data) {
    // Files from the file manager carry their names as text too; they go to the window.
    if (!droppedLocalFiles(data).isEmpty())
        return {};
    return data && data->hasText() ? draggingSourceOperationMaskForLocal(false) : Qt::DropActions();
}

bool MyTableView::performDragOperation(const QMimeData* data) {
    if (data && data->hasText())
        if (const std::optional<TrackItems> items = droppedTrackItems(data))
            addToPlaylist(*items);
    return true;
}

void MyTableView::draggingExited() {
    dropTarget_ = false;
    viewport()->update(rowRect(row));
    needsDisplayFrame();
}

void MyTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggingEntered(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Dropped songs go to the selected playlist, wherever the pointer is.
    row = std::max(selectedRow(), 0);
    dropTarget_ = true;
    viewport()->update();
}

void MyTableView::dragMoveEvent(QDragMoveEvent* event) {
    if (draggingEntered(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MyTableView::dragLeaveEvent(QDragLeaveEvent*) {
    draggingExited();
}

void MyTableView::dropEvent(QDropEvent* event) {
    performDragOperation(event->mimeData());
    event->acceptProposedAction();
    draggingExited();
}

void MyTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!dropTarget_)
        return;
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Highlight), kFrame);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF inset = QRectF(viewport()->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.drawRect(inset);
    if (selectedRow() >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(QRectF(rowRect(row)).adjusted(kFrame, 0.5, -kFrame - 1, -0.5));
    }
}

} // namespace quavera
