#pragma once

#include "app/library/PropertyValue.h"

#include <QString>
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
    // How far the row's text is moved in, as a level of a tree.
    virtual int indentationOfRow(const MyTableView* table, int row) const {
        (void)table, (void)row;
        return 0;
    }
    // A row shown greyed out (a song whose file is missing). Asked for the rows on screen only.
    virtual bool isRowDimmed(const MyTableView* table, int row) const {
        (void)table, (void)row;
        return false;
    }
    // Why the row is marked (shown in italics, told in its tooltip and to assistive
    // technology); empty for a row with nothing to tell.
    virtual QString rowNote(const MyTableView* table, int row) const {
        (void)table, (void)row;
        return {};
    }
    // The songs a drag from either table carries: the song table's selection.
    virtual TrackItems getSelectedPaths() const { return {}; }
    // Whether the table takes a drop of songs at row (-1: the empty part below the rows).
    virtual bool acceptsDrop(const MyTableView* table, int row) const {
        (void)table, (void)row;
        return false;
    }
    // Songs dropped on the table at row (-1: below the rows).
    virtual void addToPlaylist(MyTableView* table, int row, const TrackItems& items) {
        (void)table, (void)row, (void)items;
    }
};

} // namespace quavera
