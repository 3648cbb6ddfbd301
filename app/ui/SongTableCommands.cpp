/*
 * Switches song table columns on and off from check-marked menu items, and turns the table into
 * HTML for printing. A column is looked up in the table's model by its identifier, while the menu
 * item's check mark decides which way to switch. printTable hands the text from tableAsHtml to a
 * QTextDocument, so paper shows the visible text columns in their screen order.
 */
#include "app/ui/SongTableCommands.h"

#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/widgets/Tag.h"

#include <QAction>
#include <QHeaderView>
#include <QPrinter>
#include <QTextDocument>

namespace quavera {

void toggleColumn(MyTableView* table, QAction* menuItem,
                  const std::shared_ptr<TableColumn>& column) {
    if (!table || !menuItem || !column)
        return;
    // Looked up apart from the check mark, so a column already in the table is not added twice and
    // an absent one is not removed.
    const int index = table->tableModel()->columnIndex(column->identifier);
    if (stateOf(menuItem) == 0) {
        menuItem->setChecked(true);
        if (index < 0)
            table->addTableColumn(column);
    } else {
        menuItem->setChecked(false);
        if (index >= 0) {
            // It comes back as wide as the user left it.
            column->width = table->columnWidth(index);
            table->removeTableColumn(column);
        }
    }
}

QString tableAsHtml(const MyTableView* table) {
    const TableModel* model = table->tableModel();
    const QHeaderView* header = table->horizontalHeader();
    QList<int> columns;
    // Walks visual positions, since dragging a header leaves the logical numbers as they were.
    // With logical column 2 dragged to the front of three, the list becomes 2, 0, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) &&
            model->tableColumns()[static_cast<size_t>(logical)]->dataCell ==
                TableColumn::Cell::Text)
            columns.append(logical);
    }
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (int column : columns)
        html +=
            QStringLiteral("<th>") +
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toHtmlEscaped() +
            QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    // DisplayRole gives the formatted text, and escaping keeps a title such as "A < B" from being
    // read as a tag.
    for (int row = 0; row < model->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column : columns)
            html +=
                QStringLiteral("<td>") +
                model->data(model->index(row, column), Qt::DisplayRole).toString().toHtmlEscaped() +
                QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void printTable(const MyTableView* table, QPrinter& printer) {
    QTextDocument document;
    document.setDefaultFont(table->cellFont());
    document.setHtml(tableAsHtml(table));
    document.print(&printer);
}

} // namespace quavera
