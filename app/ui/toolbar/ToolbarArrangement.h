#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace quavera {

// The order of a toolbar's items, by identifier, within the toolbar's allowed
// set. Spaces and separators may appear any number of times, every other item
// at most once. Widget-free: the toolbar and its palette both edit it.
class ToolbarArrangement : public QObject {
    Q_OBJECT
public:
    explicit ToolbarArrangement(QObject* parent = nullptr) : QObject(parent) {}

    // Sets the two sets and starts over from the default one.
    void setItemSets(const QStringList& defaultSet, const QStringList& allowedSet);
    const QStringList& defaultItemIdentifiers() const { return default_; }
    const QStringList& allowedItemIdentifiers() const { return allowed_; }
    const QStringList& itemIdentifiers() const { return items_; }

    static bool isRepeatable(const QString& identifier);
    bool canInsert(const QString& identifier) const;

    // Index -1 (or past the end) appends. Each returns whether anything changed.
    bool insertItem(const QString& identifier, int index);
    bool removeItem(int index);
    // Moves the item at `from` so that it lands before the item now at `to`
    // (-1 or past the end: to the end).
    bool moveItem(int from, int to);
    void restoreDefaultSet();
    // Takes a whole arrangement, dropping what the rules above do not allow.
    void setItemIdentifiers(const QStringList& identifiers);

    // The arrangement as it is stored, and back. A stored value that is
    // missing or unreadable leaves the arrangement as it is and answers false.
    QVariant configuration() const;
    bool setConfiguration(const QVariant& stored);

Q_SIGNALS:
    void itemsChanged();

private:
    QStringList sanitized(const QStringList& identifiers) const;
    void replace(QStringList items);

    QStringList default_;
    QStringList allowed_;
    QStringList items_;
};

} // namespace quavera
