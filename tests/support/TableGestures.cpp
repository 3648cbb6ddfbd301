/*
 * Plays mouse gestures and text drops on a table by building Qt events and delivering them to its
 * viewport. The mouse gestures are composed from press, moveTo and release, which go through send;
 * delivery is synchronous, so the table has handled each event when the call returns.
 * RecordingDragSession catches the drags such gestures start.
 */
#include "tests/support/TableGestures.h"

#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMouseEvent>

namespace quavera::test {

namespace {

void send(MyTableView* table, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QWidget* viewport = table->viewport();
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

QPoint cellCenter(const MyTableView* table, int row, const char* columnIdentifier) {
    const int column = table->tableModel()->columnIndex(QLatin1String(columnIdentifier));
    return table->visualRect(table->tableModel()->index(row, column)).center();
}

void press(MyTableView* table, QPoint at) {
    send(table, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void moveTo(MyTableView* table, QPoint at) {
    // Qt reports moves with no causing button; the held left button shows only in the buttons
    // state.
    send(table, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void release(MyTableView* table, QPoint at) {
    send(table, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void click(MyTableView* table, QPoint at) {
    press(table, at);
    release(table, at);
}

void doubleClick(MyTableView* table, QPoint at) {
    click(table, at);
    // Qt's own order: the second press arrives as a double-click event, not as another press.
    send(table, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(table, at);
}

void dragSideways(MyTableView* table, QPoint from) {
    press(table, from);
    // Manhattan distances from the press are 4, then 13, on either side of Qt's default drag
    // distance of 10.
    moveTo(table, from + QPoint(4, 0));
    moveTo(table, from + QPoint(12, 1));
    release(table, from + QPoint(12, 1));
}

bool dropText(MyTableView* table, const QString& text, QPoint at) {
    QMimeData data;
    data.setText(text);
    QWidget* viewport = table->viewport();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // Tells only that the entering was accepted, not what became of the move or the drop.
    return true;
}

RecordingDragSession::RecordingDragSession() {
    DragSession::setShared(this);
}

RecordingDragSession::~RecordingDragSession() {
    // Passes nullptr rather than an earlier session, so recorders should not overlap.
    DragSession::setShared(nullptr);
}

Qt::DropAction RecordingDragSession::dragImage(QWidget* source, const DragRequest& request) {
    // source is a bare pointer, good only while the widget lives.
    drags.push_back({source, request});
    return Qt::IgnoreAction;
}

} // namespace quavera::test
