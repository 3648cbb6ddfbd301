// DragADrop: the drag of the song table's selection and the drop of track items.
#include "app/library/TrackItems.h"
#include "app/ui/DragSession.h"
#include "app/ui/FileDrop.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableDataSource.h"
#include "app/ui/TableModel.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quavera {

namespace {

// Shared by every table: the row a drag over a table would drop on (-1: below the rows),
// repainted when the drag leaves.
int row = -1;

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

int MyTableView::dropRow() const {
    return dropTarget_ ? row : -1;
}

// Songs go to the row under the pointer, marked while the drag is over it; the data source
// says which rows take them.
bool MyTableView::acceptsDropAt(QPoint position) {
    const int under = rowAt(position.y());
    TableDataSource* source = model_->dataSource();
    const bool accepted = source && source->acceptsDrop(this, under);
    if (accepted != dropTarget_ || under != row) {
        viewport()->update();
        row = under;
        dropTarget_ = accepted;
    }
    return accepted;
}

bool MyTableView::performDragOperation(const QMimeData* data) {
    if (data && data->hasText())
        if (const std::optional<TrackItems> items = droppedTrackItems(data))
            addToPlaylist(row, *items);
    return true;
}

void MyTableView::draggingExited() {
    dropTarget_ = false;
    viewport()->update(rowRect(row));
    needsDisplayFrame();
    viewport()->update();
}

void MyTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggingEntered(event->mimeData())) {
        event->ignore();
        return;
    }
    // A table takes the drag in when some place of it takes songs; each move then says
    // whether the place under the pointer does.
    TableDataSource* source = model_->dataSource();
    if (!acceptsDropAt(event->position().toPoint()) && !(source && source->acceptsDrop(this, -1))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void MyTableView::dragMoveEvent(QDragMoveEvent* event) {
    if (draggingEntered(event->mimeData()) && acceptsDropAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MyTableView::dragLeaveEvent(QDragLeaveEvent*) {
    draggingExited();
}

void MyTableView::dropEvent(QDropEvent* event) {
    if (acceptsDropAt(event->position().toPoint())) {
        performDragOperation(event->mimeData());
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    draggingExited();
}

void MyTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (dropTarget_)
        paintDropTarget();
}

void MyTableView::paintDropTarget() {
    QPainter painter(viewport());
    const QColor highlight = palette().color(QPalette::Highlight);
    if (selectionMode() == QAbstractItemView::ExtendedSelection) {
        // In a list of songs the drop goes between rows: a line where they will stand.
        const int y = row >= 0 ? rowViewportPosition(row)
                               : (numberOfRows() > 0 ? rowRect(numberOfRows() - 1).bottom() : 0);
        painter.setPen(QPen(highlight, 2));
        painter.drawLine(0, y, viewport()->width(), y);
        return;
    }
    QPen pen(highlight, row >= 0 ? 2 : kFrame);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Over a row: that row; below the rows: the whole list, which takes a new playlist.
    const QRectF target = row >= 0 ? QRectF(rowRect(row)) : QRectF(viewport()->rect());
    painter.drawRect(target.adjusted(1.5, 1.5, -1.5, -1.5));
}

} // namespace quavera
