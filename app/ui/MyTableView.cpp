/*
 * Shows a TableModel over a data source and turns user input into selection, notifications, drags
 * and renames. A left press runs mouseDown, which settles the selection and may arm a rename;
 * tracking_ then decides whether later moves start a drag, go to QTableView, or end in mouseUp.
 * Changes of selection post a notification, except during reloadData, which posts at most one when
 * it is done. lastSelectedRow_ remembers which of several selected rows counts as the selected
 * one, and selectRow and selectRows set it before touching the selection so that listeners see it.
 */
#include "app/ui/MyTableView.h"

#include "app/ui/TableDataSource.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/widgets/ImageLookup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <utility>

namespace quavera {

namespace {

// Tall enough for the rating stars in the default font.
constexpr int kRowHeight = 20;
// The sort indicator drawn beside a column's title.
constexpr int kIndicatorWidth = 9;

// Shared by every table: a rename is armed by a mouse-down in one table and read by
// the mouse-up that follows.
bool shouldEdit = false;

// Keys the tables turn into the application's notifications.
const char* notificationForKey(int key) {
    // A null result leaves the key to QTableView, as for Up and Down.
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return notifications::RM_RECORD_FROM_LIST;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return notifications::PLAY_SELECTED;
    case Qt::Key_Space:
        return notifications::PLAY;
    case Qt::Key_Right:
        return notifications::PLAY_NEXT;
    case Qt::Key_Left:
        return notifications::PLAY_PREV;
    default:
        return nullptr;
    }
}

} // namespace

MyTableView::MyTableView(QWidget* parent) : QTableView(parent), model_(new TableModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Qt's own triggers are off, so an editor opens through editColumn, which forces it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
    cellFont_ = font();
    // Comes after setModel, which creates the selection model connected here. reloadData sets
    // restoringSelection_ to keep its intermediate changes quiet.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!restoringSelection_)
            postSelectionDidChange();
    });
}

void MyTableView::setDataSource(TableDataSource* source) {
    model_->setDataSource(source);
    reloadData();
}

std::shared_ptr<TableColumn>
MyTableView::tableColumnWithIdentifier(const QString& identifier) const {
    return model_->tableColumnWithIdentifier(identifier);
}

void MyTableView::addTableColumn(std::shared_ptr<TableColumn> column) {
    // Read now, as the column pointer is empty after the move.
    const int width = column->width;
    model_->addTableColumn(std::move(column));
    // Wide enough for its title beside a sort indicator, so the arrow never covers a short title.
    // The title is bold while sorted by it.
    const int added = model_->columnCount() - 1;
    QStyleOptionHeader header;
    header.initFrom(horizontalHeader());
    header.section = added;
    header.text = model_->headerData(added, Qt::Horizontal, Qt::DisplayRole).toString();
    // A blank icon of the indicator's size makes the style reserve room for the arrow. If the
    // column asks for 30 and the style needs 48, it gets 48.
    header.icon = QIcon(QPixmap(kIndicatorWidth, kIndicatorWidth));
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    header.fontMetrics = QFontMetrics(bold);
    const QSize room =
        style()->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(), horizontalHeader());
    setColumnWidth(added, std::max(width, room.width()));
}

void MyTableView::removeTableColumn(const std::shared_ptr<TableColumn>& column) {
    model_->removeTableColumn(column);
}

void MyTableView::setIndicatorImage(const QString& imageName, const QString& columnIdentifier) {
    // The model takes the identifier first. Both are strings, so swapping them would still
    // compile.
    model_->setIndicatorImage(columnIdentifier, imageName);
}

void MyTableView::setHighlightedTableColumn(const QString& identifier) {
    model_->setHighlightedTableColumn(identifier);
    horizontalHeader()->viewport()->update();
}

void MyTableView::reloadData() {
    const QList<int> before = selectedRows();
    // Refreshing the model may disturb the selection and the lines below rebuild it; the flag
    // keeps those steps from posting.
    restoringSelection_ = true;
    model_->reload();
    // A reload keeps the selected row numbers, as far as the rows still exist.
    const int rows = numberOfRows();
    QList<int> kept;
    for (int row : before)
        if (row < rows)
            kept.append(row);
    if (selectedRows() != kept) {
        clearSelection();
        for (int row : kept)
            selectionModel()->select(model_->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    restoringSelection_ = false;
    // With rows 2, 5 and 9 selected and 6 rows left, 2 and 5 are kept and one notification goes
    // out. If all the selected rows survive nothing is posted, even though their contents may have
    // changed.
    if (kept != before)
        postSelectionDidChange();
    viewport()->update();
    Q_EMIT reloaded();
}

int MyTableView::numberOfRows() const {
    return model_->rowCount();
}

QList<int> MyTableView::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order; reloadData compares these lists and selectedRow takes
    // the last as the highest.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int MyTableView::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
    // With 2, 5 and 9 selected, a last row of 5 gives 5; a last row of 7 is not selected, so 9 is
    // returned.
    if (rows.contains(lastSelectedRow_))
        return lastSelectedRow_;
    return rows.last();
}

int MyTableView::numberOfSelectedRows() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void MyTableView::selectRow(int row, bool byExtendingSelection) {
    if (row < 0 || row >= numberOfRows())
        return;
    // Set before the selection changes, because selectionChanged fires inside the call below and a
    // listener asking selectedRow() must get this row.
    lastSelectedRow_ = row;
    auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (!byExtendingSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->setCurrentIndex(model_->index(row, 0), flags);
}

void MyTableView::selectRows(const QList<int>& rows, int primary) {
    // Built up first and applied in one call, so listeners hear of one change and not one per row.
    // Rows out of range are skipped, and an empty list clears the selection.
    QItemSelection selection;
    for (const int row : rows)
        if (row >= 0 && row < numberOfRows())
            selection.select(model_->index(row, 0), model_->index(row, 0));
    if (primary >= 0 && rows.contains(primary))
        lastSelectedRow_ = primary;
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (primary >= 0 && primary < numberOfRows() && rows.contains(primary)) {
        // NoUpdate moves the current cell without touching the selection just made.
        selectionModel()->setCurrentIndex(model_->index(primary, 0), QItemSelectionModel::NoUpdate);
        scrollRowToVisible(primary);
    }
}

void MyTableView::deselectAll() {
    clearSelection();
}

void MyTableView::scrollRowToVisible(int row) {
    if (row >= 0 && row < numberOfRows())
        scrollTo(model_->index(row, 0));
}

// Sets the font on the columns themselves and sizes the rows to it: a font 22 high gives rows of
// 26, while one 14 high would give 18 and is held at 20.
void MyTableView::setFont(const QFont& font) {
    const auto& columns = model_->tableColumns();
    for (auto column = columns.rbegin(); column != columns.rend(); ++column)
        (*column)->font = font;
    cellFont_ = font;
    // Rows grow with a larger font so its text is not cut; they never shrink below the stars.
    verticalHeader()->setDefaultSectionSize(std::max(kRowHeight, QFontMetrics(font).height() + 4));
    model_->reload();
}

void MyTableView::editColumn(int column, int row, bool select) {
    const QModelIndex index = model_->index(row, column);
    if (!index.isValid())
        return;
    scrollTo(index);
    // editedRow() and editedColumn() read the current index, so it has to be the cell being
    // edited.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // AllEditTriggers forces the editor open although the view's triggers are off; the call still
    // fails for a cell that is not editable.
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr))
        return;
    // The editor has just taken the focus.
    if (auto* editor = qobject_cast<QLineEdit*>(window()->focusWidget())) {
        if (select)
            editor->selectAll();
        else
            editor->deselect();
    }
}

int MyTableView::editedRow() const {
    return state() == QAbstractItemView::EditingState ? currentIndex().row() : -1;
}

int MyTableView::editedColumn() const {
    return state() == QAbstractItemView::EditingState ? currentIndex().column() : -1;
}

TrackItems MyTableView::getSelectedPaths() const {
    TableDataSource* source = model_->dataSource();
    return source ? source->getSelectedPaths() : TrackItems{};
}

void MyTableView::addToPlaylist(int row, const TrackItems& items) {
    if (TableDataSource* source = model_->dataSource())
        source->addToPlaylist(this, row, items);
}

bool MyTableView::acceptsFirstMouse(const QMouseEvent*) const {
    return true;
}

bool MyTableView::shouldDelayWindowOrderingForEvent(const QMouseEvent*) const {
    return true;
}

QObject* MyTableView::validRequestorForSendType(const QString& sendType, const QString&) {
    return sendType == QLatin1String("NSStringPboardType") ? this : nullptr;
}

bool MyTableView::shouldEdit() {
    // The qualifier reaches the file's flag; a plain shouldEdit would name this function.
    return quavera::shouldEdit;
}

QPixmap MyTableView::indicatorPixmap(const QString& name) const {
    // The sort indicators are the platform's own images, drawn here.
    const bool ascending = name == QLatin1String("NSAscendingSortIndicator");
    const bool descending = name == QLatin1String("NSDescendingSortIndicator");
    if (!ascending && !descending)
        return imageNamed(name);
    QPixmap pixmap(kIndicatorWidth, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    if (ascending) {
        triangle.moveTo(4.5, 1);
        triangle.lineTo(8.5, 7);
        triangle.lineTo(0.5, 7);
    } else {
        triangle.moveTo(0.5, 1);
        triangle.lineTo(8.5, 1);
        triangle.lineTo(4.5, 7);
    }
    painter.fillPath(triangle, palette().color(QPalette::Text));
    return pixmap;
}

void MyTableView::postSelectionDidChange() {
    NotificationCenter::defaultCenter().post(
        notifications::NSTableViewSelectionDidChangeNotification, this);
}

void MyTableView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored, so Enter on the keypad plays as Return does; with Ctrl, Shift or
    // Alt held the key goes to QTableView.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (state() != QAbstractItemView::EditingState && plain) {
        if (const char* name = notificationForKey(event->key())) {
            NotificationCenter::defaultCenter().post(name);
            Q_EMIT keyPosted(QString::fromLatin1(name));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void MyTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // As both questions below are answered with true, a click into an inactive window is handled
    // like any other and the window is not raised here.
    if (!isActiveWindow()) {
        if (!acceptsFirstMouse(event))
            return;
        if (!shouldDelayWindowOrderingForEvent(event))
            window()->raise();
    }
    mouseDown(event);
    tracking_ = Tracking::Pressed;
    reportImageClick(event);
}

void MyTableView::reportImageClick(const QMouseEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const auto& column = model_->tableColumns()[static_cast<size_t>(index.column())];
    if (column->dataCell != TableColumn::Cell::Image)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // Without this flag the style returns no rectangle for the image.
    option.features |= QStyleOptionViewItem::HasDecoration;
    const QVariant image = model_->data(index, Qt::DecorationRole);
    option.decorationSize = image.value<QPixmap>().deviceIndependentSize().toSize();
    option.decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect decoration =
        style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    // The offset is measured from the image's left edge: a click at 130 on an image drawn from 104
    // reports 26. A click elsewhere in the cell counts too, so the offset may be negative or
    // exceed the image's width.
    Q_EMIT imageClicked(index.row(), column->identifier,
                        event->position().toPoint().x() - decoration.left());
}

void MyTableView::keyboardSearch(const QString& search) {
    // Typing jumps to the first row whose value in the sorted column starts with the text;
    // a column of pictures (a playlist's own order) is searched by name.
    int column = model_->columnIndex(model_->highlightedTableColumn());
    if (column >= 0 &&
        model_->tableColumns()[static_cast<size_t>(column)]->dataCell != TableColumn::Cell::Text)
        column = model_->columnIndex(QStringLiteral("name"));
    if (column < 0 || search.isEmpty()) {
        QTableView::keyboardSearch(search);
        return;
    }
    // Keys typed within the interval add up, so "b" then "e" looks for "be"; after a pause the
    // search text starts afresh.
    const bool goingOn =
        lastTyped_.isValid() && lastTyped_.elapsed() < QApplication::keyboardInputInterval();
    typed_ = goingOn ? typed_ + search : search;
    lastTyped_.restart();
    const QModelIndexList found =
        model_->match(model_->index(0, column), Qt::DisplayRole, typed_, 1, Qt::MatchStartsWith);
    if (found.isEmpty())
        return;
    selectRow(found.first().row(), false);
    scrollTo(found.first());
}

void MyTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    mouseDown(event);
    // The standard handling of a double click sends the actions and takes the
    // release with it.
    tracking_ = Tracking::None;
    // The single action runs as well, before the double one. With tracking_ at None the coming
    // release does not reach mouseUp, so it starts no rename.
    if (action_)
        action_(this);
    if (doubleAction_)
        doubleAction_(this);
}

void MyTableView::mouseMoveEvent(QMouseEvent* event) {
    switch (tracking_) {
    case Tracking::Standard:
        QTableView::mouseMoveEvent(event);
        return;
    case Tracking::Pressed:
        // The first move only records where the drag starts; from the second on, mouseDragged
        // compares against this point.
        dragOrigin_ = event->position().toPoint();
        tracking_ = Tracking::Moved;
        return;
    case Tracking::Moved:
        mouseDragged(event);
        return;
    case Tracking::None:
        return;
    }
}

void MyTableView::mouseReleaseEvent(QMouseEvent* event) {
    // Reset first, so the table is already out of tracking if mouseUp opens an editor.
    const Tracking was = std::exchange(tracking_, Tracking::None);
    if (was == Tracking::Standard)
        QTableView::mouseReleaseEvent(event);
    else if (was == Tracking::Pressed || was == Tracking::Moved)
        mouseUp(event);
}

void MyTableView::mouseDown(QMouseEvent* event) {
    pressedOnSelection_ = false;
    const int row = rowAt(event->position().toPoint().y());
    clickedRow_ = row;
    // Read before the selection changes below: a rename is armed when the row was already the one
    // selected row, so the first click selects and a later one edits.
    quavera::shouldEdit = row >= 0 && row == selectedRow() && numberOfSelectedRows() == 1;
    // The click that gives a table the focus only selects.
    if (!isFirstResponder()) {
        setFocus(Qt::MouseFocusReason);
        quavera::shouldEdit = false;
    }
    if (row >= 0 && extendSelection(row, event->modifiers())) {
        quavera::shouldEdit = false;
        return;
    }
    // A click on a selected row keeps the selection, so that all of it can be dragged;
    // its release selects that row alone.
    pressedOnSelection_ = row >= 0 && isRowSelected(row);
    if (row >= 0 && !pressedOnSelection_)
        selectRow(row, false);
}

bool MyTableView::extendSelection(int row, Qt::KeyboardModifiers modifiers) {
    if (selectionMode() != QAbstractItemView::ExtendedSelection)
        return false;
    if (modifiers & Qt::ShiftModifier) {
        // With row 3 as anchor, Shift on 7 selects 3 to 7; a following Shift on 1 selects 1 to 3,
        // since the anchor is kept. Holding Ctrl as well adds the range to the selection.
        const int anchor = selectedRow() >= 0 ? selectedRow() : row;
        const QItemSelection range(model_->index(std::min(anchor, row), 0),
                                   model_->index(std::max(anchor, row), 0));
        auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (!(modifiers & Qt::ControlModifier))
            flags |= QItemSelectionModel::Clear;
        selectionModel()->select(range, flags);
        // The anchor stays where the range began.
        selectionModel()->setCurrentIndex(model_->index(anchor, 0), QItemSelectionModel::NoUpdate);
        lastSelectedRow_ = anchor;
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        selectionModel()->select(model_->index(row, 0),
                                 QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        // When the toggle took the row out, lastSelectedRow_ is left alone, and selectedRow()
        // falls back to the highest row if that one is no longer selected.
        if (isRowSelected(row)) {
            selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
            lastSelectedRow_ = row;
        }
        return true;
    }
    return false;
}

void MyTableView::mouseDragged(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!pressedOnSelection_ && p.x() == dragOrigin_.x() && p.y() != dragOrigin_.y()) {
        // Straight up or down from a row the press just selected: the standard selection
        // by dragging runs from here. From the selection, any drag carries it.
        tracking_ = Tracking::Standard;
        // QTableView has not seen the real press and needs one to start selecting by dragging.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(),
                          Qt::LeftButton, event->buttons(), event->modifiers());
        QTableView::mousePressEvent(&press);
        return;
    }
    if (selectedRow() < 0) {
        tracking_ = Tracking::None;
        return;
    }
    // With nothing to carry yet, the next drag event may still start the drag.
    if (getSelectedPaths().empty())
        return;
    // Cleared before the drag begins, so the moves and release that follow do nothing more.
    tracking_ = Tracking::None;
    dragSelection(event);
}

void MyTableView::mouseUp(QMouseEvent* event) {
    if (std::exchange(pressedOnSelection_, false) && numberOfSelectedRows() > 1) {
        selectRow(clickedRow_, false);
        return;
    }
    if (!quavera::shouldEdit)
        return;
    const int column = columnAt(event->position().toPoint().x());
    // columnAt gives -1 past the last column, and columnIndex can be negative for a column that is
    // not there; the first test stops the two from matching.
    if (column >= 0 && column == model_->columnIndex(QStringLiteral("pname")))
        editColumn(column, selectedRow(), true);
}

bool MyTableView::isFirstResponder() const {
    // Asks the window and not hasFocus(), so a table that holds the focus of an inactive window
    // still counts and its next click can arm a rename.
    return window()->focusWidget() == this;
}

bool MyTableView::isRowSelected(int row) const {
    return selectionModel()->isRowSelected(row, {});
}

QRect MyTableView::rowRect(int row) const {
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

void MyTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Keyboard moves reach lastSelectedRow_ through here. An invalid index, as after a model
    // reset, leaves the old row, which selectedRow() checks against the selection.
    if (current.isValid())
        lastSelectedRow_ = current.row();
    QTableView::currentChanged(current, previous);
}

} // namespace quavera
