#pragma once

#include "app/ui/TableColumn.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

namespace quavera {

class MyTableView;
class TableDataSource;

// Qt model over a data source, asking it for rows and values by column identifier.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The indentation level of a row, as its data source gives it.
    static constexpr int IndentationRole = Qt::UserRole + 1;

    explicit TableModel(MyTableView* table);

    void setDataSource(TableDataSource* source) { dataSource_ = source; }
    TableDataSource* dataSource() const { return dataSource_; }

    const std::vector<std::shared_ptr<TableColumn>>& tableColumns() const { return columns_; }
    std::shared_ptr<TableColumn> tableColumnWithIdentifier(const QString& identifier) const;
    int columnIndex(const QString& identifier) const;
    void addTableColumn(std::shared_ptr<TableColumn> column);
    void removeTableColumn(const std::shared_ptr<TableColumn>& column);

    void setIndicatorImage(const QString& identifier, const QString& imageName);
    QString indicatorImage(const QString& identifier) const;
    void setHighlightedTableColumn(const QString& identifier) { highlighted_ = identifier; }
    const QString& highlightedTableColumn() const { return highlighted_; }

    // Refreshes every cell, keeping rows where they are when the count is unchanged.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    MyTableView* table_;
    TableDataSource* dataSource_ = nullptr;
    std::vector<std::shared_ptr<TableColumn>> columns_;
    std::vector<std::pair<QString, QString>> indicators_;
    QString highlighted_;
    int cachedRows_ = 0;
};

} // namespace quavera
