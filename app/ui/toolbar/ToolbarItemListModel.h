#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <optional>

namespace quavera {

class ToolbarArrangement;

// The rows of the customization palette: either the toolbar's current items
// (drops add or reorder) or the allowed items (drops from the toolbar remove).
// Drags carry one item's identifier and where it came from.
class ToolbarItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Role { Toolbar, Palette };
    struct Entry {
        QIcon image;
        QString paletteLabel;
    };
    enum { IdentifierRole = Qt::UserRole + 1 };
    static constexpr const char* MimeType = "application/x-quavera-toolbar-item";

    ToolbarItemListModel(ToolbarArrangement& arrangement, Role role, QHash<QString, Entry> entries,
                         QObject* parent = nullptr);

    QStringList identifiers() const;
    // Drag payload of one row, as mimeData() makes it.
    QMimeData* mimeDataForRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Only the toolbar row removes: the item leaves the toolbar.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    struct Payload {
        Role source = Role::Palette;
        int row = -1;
        QString identifier;
    };
    std::optional<Payload> payloadOf(const QMimeData* data) const;
    bool apply(const Payload& payload, int row, bool commit) const;

    ToolbarArrangement& arrangement_;
    Role role_;
    QHash<QString, Entry> entries_;
};

} // namespace quavera
