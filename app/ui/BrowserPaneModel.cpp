/*
 * Presents one pane of the column browser as two columns, a name and a song count, without keeping
 * a copy: rowCount and data read browser_ at each call. Table row 0 is the "All" row, so table row
 * r stands for browser row r - 1. When the browser's rows change, reset has to be called so that
 * attached views read them again.
 */
#include "app/ui/BrowserPaneModel.h"

namespace quavera {

QString paneTitle(BrowseField field) {
    switch (field) {
    case BrowseField::Genre:
        return BrowserPaneModel::tr("Genre");
    case BrowseField::Grouping:
        return BrowserPaneModel::tr("Grouping");
    case BrowseField::Composer:
        return BrowserPaneModel::tr("Composer");
    case BrowseField::Artist:
        return BrowserPaneModel::tr("Artist");
    case BrowseField::Album:
        return BrowserPaneModel::tr("Album");
    }
    return {};
}

// Zero takes the plural text, as in "All (0 Genres)"; %n is filled in by tr from values.
QString allRowText(BrowseField field, int values) {
    // One source text per count, so that English reads right without a translation loaded.
    const bool one = values == 1;
    switch (field) {
    case BrowseField::Genre:
        return one ? BrowserPaneModel::tr("All (1 Genre)")
                   : BrowserPaneModel::tr("All (%n Genres)", nullptr, values);
    case BrowseField::Grouping:
        return one ? BrowserPaneModel::tr("All (1 Grouping)")
                   : BrowserPaneModel::tr("All (%n Groupings)", nullptr, values);
    case BrowseField::Composer:
        return one ? BrowserPaneModel::tr("All (1 Composer)")
                   : BrowserPaneModel::tr("All (%n Composers)", nullptr, values);
    case BrowseField::Artist:
        return one ? BrowserPaneModel::tr("All (1 Artist)")
                   : BrowserPaneModel::tr("All (%n Artists)", nullptr, values);
    case BrowseField::Album:
        return one ? BrowserPaneModel::tr("All (1 Album)")
                   : BrowserPaneModel::tr("All (%n Albums)", nullptr, values);
    }
    return {};
}

BrowserPaneModel::BrowserPaneModel(const ColumnBrowser& browser, std::size_t pane, QObject* parent)
    : QAbstractTableModel(parent), browser_(browser), pane_(pane) {}

// Nothing happens between the two calls because the browser already holds the new rows. A reset
// also clears a view's selection and current cell, so ColumnBrowserView::showPane selects only
// afterwards.
void BrowserPaneModel::reset() {
    beginResetModel();
    endResetModel();
}

int BrowserPaneModel::rowCount(const QModelIndex& parent) const {
    // The extra row is "All", so a pane without values still has one row. A valid parent has no
    // children, as this is a flat table.
    return parent.isValid() ? 0 : static_cast<int>(browser_.rows(pane_).size()) + 1;
}

int BrowserPaneModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

// Compilations and Unknown are worded here in the user's language, and their text is not read;
// only the Text kind shows its own.
QString BrowserPaneModel::valueText(const PaneValue& value) const {
    switch (value.kind) {
    case PaneValue::Kind::Compilations:
        return tr("Compilations");
    case PaneValue::Kind::Unknown:
        return tr("Unknown");
    case PaneValue::Kind::Text:
        break;
    }
    return QString::fromStdString(value.text);
}

QVariant BrowserPaneModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the browser's present size, as the lookup in rows below has no
    // bounds check of its own.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // Answered ahead of the role filter below, which would turn it away.
    if (role == Qt::TextAlignmentRole && index.column() == 1) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const auto& rows = browser_.rows(pane_);
    // The "All" row has no PaneRow behind it: its count comes from songsReaching and its text from
    // the number of values.
    if (index.row() == 0) {
        if (index.column() == 1) {
            return static_cast<qulonglong>(browser_.songsReaching(pane_));
        }
        return allRowText(browser_.fields()[pane_], static_cast<int>(rows.size()));
    }
    // Row 0 has returned by now, so the subtraction cannot go below zero; table row 1 reads
    // rows[0].
    const PaneRow& row = rows[static_cast<std::size_t>(index.row() - 1)];
    if (index.column() == 1) {
        return static_cast<qulonglong>(row.songs);
    }
    return valueText(*row.value);
}

QVariant BrowserPaneModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? paneTitle(browser_.fields()[pane_]) : tr("Songs");
}

} // namespace quavera
