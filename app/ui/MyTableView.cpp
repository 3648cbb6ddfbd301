#include "app/ui/MyTableView.h"

#include "app/ui/TableModel.h"
#include "platform/core/ImageLookup.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quavera {

namespace {

// Keys the tables turn into the application's notifications.
const char* notificationForKey(int key) {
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
    cellFont_ = font();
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
    const int width = column->width;
    model_->addTableColumn(std::move(column));
    setColumnWidth(model_->columnCount() - 1, width);
}

void MyTableView::removeTableColumn(const std::shared_ptr<TableColumn>& column) {
    model_->removeTableColumn(column);
}

void MyTableView::setIndicatorImage(const QString& imageName, const QString& columnIdentifier) {
    model_->setIndicatorImage(columnIdentifier, imageName);
}

void MyTableView::setHighlightedTableColumn(const QString& identifier) {
    model_->setHighlightedTableColumn(identifier);
    horizontalHeader()->viewport()->update();
}

void MyTableView::reloadData() {
    const QList<int> before = selectedRows();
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
    if (kept != before)
        postSelectionDidChange();
    viewport()->update();
}

int MyTableView::numberOfRows() const {
    return model_->rowCount();
}

QList<int> MyTableView::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int MyTableView::selectedRow() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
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
    lastSelectedRow_ = row;
    auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (!byExtendingSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->setCurrentIndex(model_->index(row, 0), flags);
}

void MyTableView::deselectAll() {
    clearSelection();
}

void MyTableView::scrollRowToVisible(int row) {
    if (row >= 0 && row < numberOfRows())
        scrollTo(model_->index(row, 0));
}

void MyTableView::setCellFont(const QFont& font) {
    cellFont_ = font;
    model_->reload();
}

QPixmap MyTableView::indicatorPixmap(const QString& name) const {
    // The sort indicators are the platform's own images, drawn here.
    const bool ascending = name == QLatin1String("NSAscendingSortIndicator");
    const bool descending = name == QLatin1String("NSDescendingSortIndicator");
    if (!ascending && !descending)
        return imageNamed(name);
    QPixmap pixmap(9, 8);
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
    if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        if (const char* name = notificationForKey(event->key())) {
            NotificationCenter::defaultCenter().post(name);
            Q_EMIT keyPosted(QString::fromLatin1(name));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void MyTableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    clickedRow_ = index.isValid() ? index.row() : -1;
    if (index.isValid())
        lastSelectedRow_ = index.row();
    QTableView::mousePressEvent(event);
    if (action_)
        action_(this);
}

void MyTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    clickedRow_ = index.isValid() ? index.row() : -1;
    QTableView::mouseDoubleClickEvent(event);
    if (doubleAction_)
        doubleAction_(this);
}

void MyTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid())
        lastSelectedRow_ = current.row();
    QTableView::currentChanged(current, previous);
}

} // namespace quavera
