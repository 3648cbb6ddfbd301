#pragma once
// One pane of the column browser as a table: "All (N …)" first, then the pane's values with
// their songs.

#include "app/browse/ColumnBrowser.h"

#include <QAbstractTableModel>

namespace quavera {

// What a pane of field is called, and its rows' words.
QString paneTitle(BrowseField field);
QString allRowText(BrowseField field, int values);

class BrowserPaneModel : public QAbstractTableModel {
    Q_OBJECT
public:
    BrowserPaneModel(const ColumnBrowser& browser, std::size_t pane, QObject* parent = nullptr);

    // The browser's rows shown again.
    void reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString valueText(const PaneValue& value) const;

    const ColumnBrowser& browser_;
    std::size_t pane_;
};

} // namespace quavera
