#pragma once

#include "app/ui/TableColumn.h"

#include <QFont>
#include <QTableView>
#include <functional>
#include <memory>

namespace quavera {

class TableDataSource;
class TableModel;

// The table view of both tables: a thin Qt view that asks its data source for
// cells, reports selection changes as notifications and turns keys into the
// application's notifications.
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
    void deselectAll();
    // The row of the last mouse click, -1 when it hit no row.
    int clickedRow() const { return clickedRow_; }
    void scrollRowToVisible(int row);

    // The font of every cell; the row height stays as it is.
    void setCellFont(const QFont& font);
    const QFont& cellFont() const { return cellFont_; }

    QPixmap indicatorPixmap(const QString& name) const;

Q_SIGNALS:
    // Emitted after a key this table handles was turned into a notification.
    void keyPosted(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    void postSelectionDidChange();
    int lastSelectedRow_ = -1;
    int clickedRow_ = -1;

private:
    TableModel* model_;
    Action action_;
    Action doubleAction_;
    QFont cellFont_;
    bool restoringSelection_ = false;
};

} // namespace quavera
