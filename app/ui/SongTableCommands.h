#pragma once

#include <QString>
#include <memory>

class QAction;
class QPrinter;

namespace quavera {

class MyTableView;
struct TableColumn;

// Shows the column at the table's end when its check-marked menu item is off,
// hides it otherwise; the check mark follows. The caller keeps the column.
void toggleColumn(MyTableView* table, QAction* menuItem,
                  const std::shared_ptr<TableColumn>& column);

// The table's text columns, in the order shown, as an HTML table.
QString tableAsHtml(const MyTableView* table);
void printTable(const MyTableView* table, QPrinter& printer);

} // namespace quavera
