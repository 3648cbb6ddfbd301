/*
 * Feeds a table view from a TableDataSource, which is asked for a value by column object and row
 * number. The columns are shared objects held in a vector whose positions are the model's logical
 * column numbers. reload fetches the row count and keeps it, and data answers cell requests
 * against that count. Edits go the other way, from setData to the source's setObjectValue. With no
 * data source set, the next reload leaves the table without rows and data returns empty values.
 */
#include "app/ui/TableModel.h"

#include "app/ui/MyTableView.h"
#include "app/ui/TableDataSource.h"
#include "platform/widgets/ImageLookup.h"

#include <QFont>
#include <QPalette>
#include <QPixmap>

namespace quavera {

TableModel::TableModel(MyTableView* table) : QAbstractTableModel(table), table_(table) {}

std::shared_ptr<TableColumn>
TableModel::tableColumnWithIdentifier(const QString& identifier) const {
    // The index is below zero for an unknown identifier, which gives a null pointer, so callers
    // must check the result.
    const int index = columnIndex(identifier);
    return index < 0 ? nullptr : columns_[static_cast<size_t>(index)];
}

// Returns the logical position, which differs from the place on screen once headers have been
// dragged. With a repeated identifier the first column wins, and -1 means none.
int TableModel::columnIndex(const QString& identifier) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->identifier == identifier)
            return static_cast<int>(i);
    return -1;
}

void TableModel::addTableColumn(std::shared_ptr<TableColumn> column) {
    const int at = static_cast<int>(columns_.size());
    // The vector may change only between the begin and end calls, because attached views update
    // their sections from them. An empty parent index stands for the top level of the table.
    beginInsertColumns({}, at, at);
    columns_.push_back(std::move(column));
    endInsertColumns();
}

void TableModel::removeTableColumn(const std::shared_ptr<TableColumn>& column) {
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Compares the pointer, not the identifier, so it must be the same object that was added.
        // Without a match nothing is changed and no signal goes out.
        if (columns_[i] == column) {
            beginRemoveColumns({}, static_cast<int>(i), static_cast<int>(i));
            columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(i));
            endRemoveColumns();
            return;
        }
    }
}

// Keeps one image per identifier by replacing an earlier one. An empty image name takes the
// indicator away, as headerData skips empty names.
void TableModel::setIndicatorImage(const QString& identifier, const QString& imageName) {
    for (auto& [id, image] : indicators_) {
        if (id == identifier) {
            image = imageName;
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            return;
        }
    }
    indicators_.emplace_back(identifier, imageName);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString TableModel::indicatorImage(const QString& identifier) const {
    for (const auto& [id, image] : indicators_)
        if (id == identifier)
            return image;
    return {};
}

void TableModel::reload() {
    const int rows = dataSource_ ? dataSource_->numberOfRowsInTableView(table_) : 0;
    // A reset makes views drop their selection and current cell, so it is kept for a changed row
    // count. With the count the same, dataChanged over the whole table is enough to fetch the
    // values again.
    if (rows != cachedRows_) {
        beginResetModel();
        cachedRows_ = rows;
        endResetModel();
    } else if (rows > 0 && !columns_.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Cached so that a list changed behind the model's back is only seen at the
    // next reload, as with any table view.
    return cachedRows_;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    // Checks the live count as well as the cached one. If 10 rows were cached and the source has
    // since shrunk to 8, rows 8 and 9 come back empty instead of being asked of the source.
    if (!dataSource_ || !index.isValid() || index.row() >= cachedRows_ ||
        index.row() >= dataSource_->numberOfRowsInTableView(table_))
        return {};
    const TableColumn& column = *columns_[static_cast<size_t>(index.column())];
    // The font, note, indentation and dimming roles are answered before the cell kinds are told
    // apart, so they hold for text, image and check box columns alike.
    if (role == Qt::FontRole) {
        QFont font = column.font.value_or(table_->font());
        if (!dataSource_->rowNote(table_, index.row()).isEmpty())
            font.setItalic(true);
        return font;
    }
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        const QString note = dataSource_->rowNote(table_, index.row());
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    if (role == IndentationRole)
        return dataSource_->indentationOfRow(table_, index.row());
    if (role == Qt::ForegroundRole)
        return dataSource_->isRowDimmed(table_, index.row())
                   ? QVariant(table_->palette().color(QPalette::Disabled, QPalette::Text))
                   : QVariant();
    // Check box and image cells answer just their own role, so the stored number or picture is not
    // drawn as text too. A value that does not convert to a number counts as 0, unchecked.
    if (column.dataCell == TableColumn::Cell::CheckBox) {
        if (role != Qt::CheckStateRole)
            return {};
        const QVariant state = dataSource_->objectValueForTableColumn(table_, column, index.row());
        return state.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (column.dataCell == TableColumn::Cell::Image) {
        if (role != Qt::DecorationRole)
            return {};
        return dataSource_->objectValueForTableColumn(table_, column, index.row());
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant value = dataSource_->objectValueForTableColumn(table_, column, index.row());
    // The formatter runs for display only; an editor asks with EditRole and gets the stored value.
    if (role == Qt::DisplayRole && column.formatter)
        return column.formatter(value);
    return value;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!dataSource_ || !index.isValid())
        return false;
    const TableColumn& column = *columns_[static_cast<size_t>(index.column())];
    const bool checkBox = column.dataCell == TableColumn::Cell::CheckBox;
    // Takes only the role that fits the cell kind. Qt::Checked is 2, so a ticked box is stored as
    // 1, and every other state becomes 0.
    if (role != (checkBox ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    // A check box hands its data source an on/off state, as a button would.
    const QVariant stored = checkBox ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value;
    dataSource_->setObjectValue(table_, stored, column, index.row());
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid()) {
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        const TableColumn& column = *columns_[static_cast<size_t>(index.column())];
        // A check box is made tickable rather than editable, so no text editor opens over it.
        if (column.editable)
            f |= column.dataCell == TableColumn::Cell::CheckBox ? Qt::ItemIsUserCheckable
                                                                : Qt::ItemIsEditable;
    }
    return f;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TableColumn& column = *columns_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == Qt::DecorationRole) {
        const QString indicator = indicatorImage(column.identifier);
        if (!indicator.isEmpty())
            return table_->indicatorPixmap(indicator);
    }
    // Bold is set on a default QFont, not on the table's own font.
    if (role == Qt::FontRole && column.identifier == highlighted_) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

Qt::DropActions TableModel::supportedDropActions() const {
    // Qt also uses this answer for drags out of the model unless told otherwise, so a view does
    // not delete dragged rows as it would after a move.
    return Qt::CopyAction;
}

} // namespace quavera
