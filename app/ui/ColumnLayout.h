#pragma once
// A table's columns as the user arranged them: which are shown, in which order, how wide.

#include <QStringList>

namespace quavera {

class MyTableView;

// "identifier=width" for each column in the table, in the order shown.
QStringList columnLayout(const MyTableView* table);
// Puts the columns named in layout in that order, at those widths, before any other; names of
// columns not in the table are passed over.
void applyColumnLayout(MyTableView* table, const QStringList& layout);
// The identifiers a layout names.
QStringList columnsIn(const QStringList& layout);

} // namespace quavera
