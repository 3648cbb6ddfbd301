#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace quavera {

// A table column identified by a record key. The column object outlives its
// place in a table, so it can be taken out and put back.
struct TableColumn {
    enum class Cell { Text, Image, CheckBox };

    QString identifier;
    QString title;
    int width = 100;
    bool editable = false;
    Cell dataCell = Cell::Text;
    // Turns a stored value into display text; the stored value stays unchanged.
    std::function<QString(const QVariant&)> formatter;
    // The data cell's font, once the table's font has been set while the column was in it.
    std::optional<QFont> font;
};

} // namespace quavera
