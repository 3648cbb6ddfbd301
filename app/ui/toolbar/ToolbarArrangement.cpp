/*
 * Holds the order of a toolbar's items and tells listeners when it changes. Each edit builds a new
 * list and hands it to replace(), the one place that assigns items_ and emits itemsChanged, so
 * listeners see only finished lists. Whole lists from outside pass through sanitized() first,
 * while single inserts are checked by canInsert() under the same rules.
 */
#include "app/ui/toolbar/ToolbarArrangement.h"

#include "app/ui/toolbar/ToolbarIdentifiers.h"

namespace quavera {

namespace {
// A stored arrangement comes from a file; nothing sane holds more than this.
constexpr qsizetype kMaxItems = 64;
} // namespace

void ToolbarArrangement::setItemSets(const QStringList& defaultSet, const QStringList& allowedSet) {
    // The allowed set must be in place first, as sanitized() filters the default set by it.
    allowed_ = allowedSet;
    default_ = sanitized(defaultSet);
    replace(default_);
}

bool ToolbarArrangement::isRepeatable(const QString& identifier) {
    return identifier == QLatin1String(NSToolbarSpaceItemIdentifier) ||
           identifier == QLatin1String(NSToolbarFlexibleSpaceItemIdentifier) ||
           identifier == QLatin1String(NSToolbarSeparatorItemIdentifier);
}

bool ToolbarArrangement::canInsert(const QString& identifier) const {
    if (!allowed_.contains(identifier) || items_.size() >= kMaxItems)
        return false;
    return isRepeatable(identifier) || !items_.contains(identifier);
}

bool ToolbarArrangement::insertItem(const QString& identifier, int index) {
    if (!canInsert(identifier))
        return false;
    QStringList items = items_;
    if (index < 0 || index > items.size())
        index = static_cast<int>(items.size());
    items.insert(index, identifier);
    replace(std::move(items));
    return true;
}

bool ToolbarArrangement::removeItem(int index) {
    if (index < 0 || index >= items_.size())
        return false;
    QStringList items = items_;
    items.removeAt(index);
    replace(std::move(items));
    return true;
}

bool ToolbarArrangement::moveItem(int from, int to) {
    if (from < 0 || from >= items_.size())
        return false;
    if (to < 0 || to > items_.size())
        to = static_cast<int>(items_.size());
    // Landing before itself or before its right neighbour leaves it in place.
    if (to == from || to == from + 1)
        return false;
    QStringList items = items_;
    const QString moved = items.takeAt(from);
    // Taking the item out shifts everything to its right down by one. In A, B, C, D, moving 0 to 3
    // leaves B, C, D and inserts at 2, giving B, C, A, D; moving 3 to 1 needs no shift and gives
    // A, D, B, C.
    items.insert(to > from ? to - 1 : to, moved);
    replace(std::move(items));
    return true;
}

void ToolbarArrangement::restoreDefaultSet() {
    // Already filtered when the sets were given, so it needs no second pass.
    replace(default_);
}

void ToolbarArrangement::setItemIdentifiers(const QStringList& identifiers) {
    replace(sanitized(identifiers));
}

QVariant ToolbarArrangement::configuration() const {
    // An empty list would be stored as no value at all; one empty entry keeps
    // an emptied toolbar empty.
    return items_.isEmpty() ? QStringList{QString()} : items_;
}

bool ToolbarArrangement::setConfiguration(const QVariant& stored) {
    if (!stored.isValid() || !stored.canConvert<QStringList>())
        return false;
    setItemIdentifiers(stored.toStringList());
    return true;
}

QStringList ToolbarArrangement::sanitized(const QStringList& identifiers) const {
    QStringList kept;
    for (const QString& identifier : identifiers) {
        // The limit counts the entries kept, not those read. The first of a duplicate wins: Play,
        // Play, Space, Space becomes Play, Space, Space.
        if (kept.size() >= kMaxItems)
            break;
        if (allowed_.contains(identifier) &&
            (isRepeatable(identifier) || !kept.contains(identifier)))
            kept.append(identifier);
    }
    return kept;
}

void ToolbarArrangement::replace(QStringList items) {
    // An equal list sends no signal, so it causes no rebuild and no save.
    if (items == items_)
        return;
    items_ = std::move(items);
    Q_EMIT itemsChanged();
}

} // namespace quavera
