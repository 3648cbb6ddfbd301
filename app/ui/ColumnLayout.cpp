#include "app/ui/ColumnLayout.h"

#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"

#include <QHeaderView>
#include <algorithm>

namespace quavera {

namespace {
// Wide enough to grab again, never wider than any screen.
constexpr int kNarrowest = 8;
constexpr int kWidest = 4000;

// The last column is stretched over the table's free width. Its stretched width is no width of
// its own: kept and given back, a column added after it would land beyond it, off screen.
bool stretchesAt(const QHeaderView* header, int visual) {
    return header->stretchLastSection() && visual == header->count() - 1;
}
} // namespace

QStringList columnLayout(const MyTableView* table) {
    const QHeaderView* header = table->horizontalHeader();
    const auto& columns = table->tableModel()->tableColumns();
    QStringList layout;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= static_cast<int>(columns.size()))
            continue;
        const TableColumn& column = *columns[static_cast<std::size_t>(logical)];
        const int width = stretchesAt(header, visual) ? column.width : table->columnWidth(logical);
        layout << column.identifier + QLatin1Char('=') + QString::number(width);
    }
    return layout;
}

QStringList columnsIn(const QStringList& layout) {
    QStringList identifiers;
    for (const QString& entry : layout)
        identifiers << entry.section(QLatin1Char('='), 0, 0);
    return identifiers;
}

void applyColumnLayout(MyTableView* table, const QStringList& layout) {
    QHeaderView* header = table->horizontalHeader();
    int visual = 0;
    for (const QString& entry : layout) {
        const int logical = table->tableModel()->columnIndex(entry.section(QLatin1Char('='), 0, 0));
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), visual++);
        bool isNumber = false;
        const int width = entry.section(QLatin1Char('='), 1).toInt(&isNumber);
        if (isNumber && !stretchesAt(header, visual - 1))
            table->setColumnWidth(logical, std::clamp(width, kNarrowest, kWidest));
    }
}

} // namespace quavera
