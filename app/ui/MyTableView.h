#pragma once

#include "app/library/PropertyValue.h"
#include "app/ui/TableColumn.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTableView>
#include <functional>
#include <memory>

namespace quavera {

class TableDataSource;
class TableModel;

// The table view of both tables: a thin Qt view that asks its data source for
// cells, reports selection changes as notifications and turns keys into the
// application's notifications. Its own mouse handling: a click selects without
// extending (on a row of a larger selection, at its release), a second single
// click on the sole selected name renames it, a drag from the selection or a
// sideways one carries the song table's selection as track items, a straight
// vertical one from another row selects by dragging. Drops (where the table accepts them) add the
// dropped track items through the data source.
class MyTableView : public QTableView {
    Q_OBJECT
public:
    using Action = std::function<void(MyTableView*)>;

    explicit MyTableView(QWidget* parent = nullptr);

    void setDataSource(TableDataSource* source);
    TableModel* tableModel() const { return model_; }

    std::shared_ptr<TableColumn> tableColumnWithIdentifier(const QString& identifier) const;
    void addTableColumn(std::shared_ptr<TableColumn> column);
    void removeTableColumn(const std::shared_ptr<TableColumn>& column);
    void setIndicatorImage(const QString& imageName, const QString& columnIdentifier);
    void setHighlightedTableColumn(const QString& identifier);

    // Single action: a click on a row. Double action: a double click.
    void setAction(Action action) { action_ = std::move(action); }
    void setDoubleAction(Action action) { doubleAction_ = std::move(action); }

    void reloadData();
    int numberOfRows() const;
    // The selected row the table reports: the last one selected, or -1.
    int selectedRow() const;
    int numberOfSelectedRows() const;
    QList<int> selectedRows() const;
    void selectRow(int row, bool byExtendingSelection);
    // Selects exactly rows (those that exist); primary becomes the selected row the table
    // reports, when it is among them.
    void selectRows(const QList<int>& rows, int primary);
    void deselectAll();
    // The row of the last mouse click, -1 when it hit no row.
    int clickedRow() const { return clickedRow_; }
    void scrollRowToVisible(int row);

    // setFont: every column's data cell takes the font, from the last column to the
    // first. The row height and the table's own font stay; a column that is not in
    // the table now keeps its old font.
    void setFont(const QFont& font);
    // The font last given to the data cells.
    const QFont& cellFont() const { return cellFont_; }

    // editColumn:row:withEvent:select: starts in-place editing of a cell, its whole
    // text selected when select is true.
    void editColumn(int column, int row, bool select);
    // The cell being edited in place, -1 when none is.
    int editedRow() const;
    int editedColumn() const;

    // Forwarded to the data source.
    TrackItems getSelectedPaths() const;
    void addToPlaylist(int row, const TrackItems& items);
    // The row a drag over the table would drop on (-1: below the rows), while one is over it.
    int dropRow() const;

    // Mouse clicks act at once in an inactive window, and do not raise it, so a
    // drag can start from a window in the background.
    bool acceptsFirstMouse(const QMouseEvent* event) const;
    bool shouldDelayWindowOrderingForEvent(const QMouseEvent* event) const;
    // The table offers itself to system services as a source of plain text.
    QObject* validRequestorForSendType(const QString& sendType, const QString& returnType);

    // DragADrop.
    QList<int> selectedRowsForDragging() const { return selectedRows(); }
    static Qt::DropActions draggingSourceOperationMaskForLocal(bool local);
    // Repaints the 3-point strips along the edges of the visible area.
    void needsDisplayFrame();

    // Set by a mouse-down that may start a rename, read by the next mouse-up; one
    // flag for every table.
    static bool shouldEdit();

    QPixmap indicatorPixmap(const QString& name) const;

Q_SIGNALS:
    // Emitted after a key this table handles was turned into a notification.
    void keyPosted(const QString& name);
    // A single plain click on an image cell; x counts from the image's left edge.
    void imageClicked(int row, const QString& columnIdentifier, int xInImage);
    // After every reloadData.
    void reloaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    void postSelectionDidChange();
    int lastSelectedRow_ = -1;
    int clickedRow_ = -1;

private:
    // Where a press of the left button stands until its release.
    enum class Tracking {
        None,    // no press, or the press is over (a drag ran, a double click took it)
        Pressed, // pressed, not moved yet
        Moved,   // one drag event seen, at dragOrigin_
        Standard // handed over to the standard selection by dragging
    };

    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);
    bool isFirstResponder() const;
    // Ctrl-click and Shift-click, as in every table of the desktop; false for a plain click.
    bool extendSelection(int row, Qt::KeyboardModifiers modifiers);
    void reportImageClick(const QMouseEvent* event);
    bool isRowSelected(int row) const;
    QRect rowRect(int row) const;

    // DragADrop.
    void dragSelection(const QMouseEvent* event);
    QPixmap dragImageForRows(const QList<int>& rows, QPoint* topLeft);
    static Qt::DropActions draggingEntered(const QMimeData* data);
    bool acceptsDropAt(QPoint position);
    bool performDragOperation(const QMimeData* data);
    void paintDropTarget();
    void draggingExited();

    Tracking tracking_ = Tracking::None;
    QPoint dragOrigin_;
    bool pressedOnSelection_ = false; // a plain press on a row that was selected already
    bool dropTarget_ = false;         // a drag that the table would take is over it
    TableModel* model_;
    Action action_;
    Action doubleAction_;
    QFont cellFont_;
    bool restoringSelection_ = false;
    QString typed_; // letters typed in quick succession, for keyboardSearch
    QElapsedTimer lastTyped_;
};

} // namespace quavera
