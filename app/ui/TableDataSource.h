#pragma once

#include "app/library/PropertyValue.h"

#include <QVariant>

namespace quavera {

class MyTableView;
struct TableColumn;

// What a table asks of the object that serves its rows.
class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfRowsInTableView(const MyTableView* table) const = 0;
    virtual QVariant objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                               int row) const = 0;
    virtual void setObjectValue(MyTableView* table, const QVariant& value,
                                const TableColumn& column, int row) = 0;
    // A row shown greyed out (a song whose file is missing). Asked for the rows on screen only.
    virtual bool isRowDimmed(const MyTableView* table, int row) const {
        (void)table, (void)row;
        return false;
    }
    // The songs a drag from either table carries: the song table's selection.
    virtual TrackItems getSelectedPaths() const { return {}; }
    // Songs dropped on a table that takes drops.
    virtual void addToPlaylist(const TrackItems& items) { (void)items; }
};

} // namespace quavera
