/*
 * Presents an arrangement's identifiers as list rows and turns drags and drops into calls on that
 * arrangement. The model keeps no row list of its own: each query reads the arrangement afresh,
 * and in the toolbar role its itemsChanged signal resets the views. A drag is written as text by
 * mimeDataForRow() and read back by payloadOf(), which rejects whatever no longer fits. Hovering
 * and dropping both go through apply(), so they follow the same rules and differ only in whether
 * the change is made.
 */
#include "app/ui/toolbar/ToolbarItemListModel.h"

#include "app/ui/toolbar/ToolbarArrangement.h"

#include <QMimeData>

namespace quavera {

namespace {
const QString kMime = QString::fromLatin1(ToolbarItemListModel::MimeType);
} // namespace

ToolbarItemListModel::ToolbarItemListModel(ToolbarArrangement& arrangement, Role role,
                                           QHash<QString, Entry> entries, QObject* parent)
    : QAbstractListModel(parent), arrangement_(arrangement), role_(role),
      entries_(std::move(entries)) {
    // Only the toolbar role listens for changes. The reset also clears the selection and current
    // index of attached views.
    if (role_ == Role::Toolbar) {
        connect(&arrangement_, &ToolbarArrangement::itemsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
}

QStringList ToolbarItemListModel::identifiers() const {
    return role_ == Role::Toolbar ? arrangement_.itemIdentifiers()
                                  : arrangement_.allowedItemIdentifiers();
}

int ToolbarItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(identifiers().size());
}

QVariant ToolbarItemListModel::data(const QModelIndex& index, int role) const {
    const QStringList ids = identifiers();
    // The arrangement may have shrunk since the index was made, so the row is checked against the
    // present list. An identifier without an entry gives a blank row, not an error.
    if (!index.isValid() || index.row() >= ids.size())
        return {};
    const QString& identifier = ids.at(index.row());
    const Entry entry = entries_.value(identifier);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return entry.paletteLabel;
    case Qt::DecorationRole:
        return entry.image;
    case IdentifierRole:
        return identifier;
    default:
        return {};
    }
}

Qt::ItemFlags ToolbarItemListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the space around the items. Items themselves don't take drops,
    // since a drop means a place between them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ToolbarItemListModel::mimeTypes() const {
    return {kMime};
}

// Writes four lines: the arrangement's address, 1 for the toolbar or 0 for the palette, the row,
// and the identifier. Dragging toolbar row 2 thus gives the address, 1, 2 and that row's
// identifier. payloadOf() must be changed along with this format. The caller owns the result,
// which is null for a row out of range.
QMimeData* ToolbarItemListModel::mimeDataForRow(int row) const {
    const QStringList ids = identifiers();
    if (row < 0 || row >= ids.size())
        return nullptr;
    // The arrangement's address tells this toolbar's drags from another one's.
    const QString text = QStringLiteral("%1\n%2\n%3\n%4")
                             .arg(reinterpret_cast<quintptr>(&arrangement_))
                             .arg(role_ == Role::Toolbar ? 1 : 0)
                             .arg(row)
                             .arg(ids.at(row));
    auto* data = new QMimeData;
    data->setData(kMime, text.toUtf8());
    return data;
}

QMimeData* ToolbarItemListModel::mimeData(const QModelIndexList& indexes) const {
    // One item moves at a time, as in the toolbar itself.
    return indexes.isEmpty() ? nullptr : mimeDataForRow(indexes.first().row());
}

std::optional<ToolbarItemListModel::Payload>
ToolbarItemListModel::payloadOf(const QMimeData* data) const {
    if (!data || !data->hasFormat(kMime))
        return std::nullopt;
    const QStringList parts = QString::fromUtf8(data->data(kMime)).split(u'\n');
    // An identifier containing a line break would give more than four parts and be refused.
    if (parts.size() != 4)
        return std::nullopt;
    bool tokenOk = false;
    bool rowOk = false;
    const quintptr token = parts[0].toULongLong(&tokenOk);
    Payload payload;
    payload.source = parts[1] == QLatin1String("1") ? Role::Toolbar : Role::Palette;
    payload.row = parts[2].toInt(&rowOk);
    payload.identifier = parts[3];
    // Both models of one palette dialog share the arrangement, so drags between them pass; the
    // address is compared and never followed.
    if (!tokenOk || !rowOk || token != reinterpret_cast<quintptr>(&arrangement_))
        return std::nullopt;
    if (!arrangement_.allowedItemIdentifiers().contains(payload.identifier))
        return std::nullopt;
    // A toolbar row must still hold the item that was dragged.
    if (payload.source == Role::Toolbar &&
        arrangement_.itemIdentifiers().value(payload.row) != payload.identifier)
        return std::nullopt;
    // A palette row isn't checked against its identifier, because apply() inserts by identifier
    // and ignores that row.
    return payload;
}

// With commit false this only answers whether the drop would be taken and changes nothing. Palette
// onto toolbar inserts, toolbar onto toolbar moves, toolbar onto palette removes, and palette onto
// palette is refused.
bool ToolbarItemListModel::apply(const Payload& payload, int row, bool commit) const {
    if (role_ == Role::Palette) {
        // Dropping a toolbar item on the palette takes it off the toolbar.
        if (payload.source != Role::Toolbar)
            return false;
        return !commit || arrangement_.removeItem(payload.row);
    }
    if (payload.source == Role::Palette) {
        if (!arrangement_.canInsert(payload.identifier))
            return false;
        return !commit || arrangement_.insertItem(payload.identifier, row);
    }
    return !commit || arrangement_.moveItem(payload.row, row);
}

bool ToolbarItemListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                           const QModelIndex& parent) const {
    const auto payload = payloadOf(data);
    // A drop on an item arrives with that item as parent, so its row becomes the target place.
    return payload && apply(*payload, parent.isValid() ? parent.row() : row, false);
}

bool ToolbarItemListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                        const QModelIndex& parent) {
    if (action == Qt::IgnoreAction)
        return true;
    // Checked again, since the toolbar may have changed after the last hover.
    const auto payload = payloadOf(data);
    return payload && apply(*payload, parent.isValid() ? parent.row() : row, true);
}

bool ToolbarItemListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (role_ != Role::Toolbar || parent.isValid() || count < 1)
        return false;
    bool removed = false;
    // The row stays the same because the next item moves up into it: row 1, count 2 on A B C D
    // takes B, then C. One success is enough for true.
    for (int i = 0; i < count; ++i)
        removed = arrangement_.removeItem(row) || removed;
    return removed;
}

Qt::DropActions ToolbarItemListModel::supportedDragActions() const {
    // Copy has to be offered although views default to Move, because ToolbarItemListView answers a
    // finished drop with Copy.
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ToolbarItemListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace quavera
