#pragma once

#include <QStringList>

namespace quavera {

class MyToolbar;
class ToolbarItem;

// What a toolbar asks of its delegate: new items by identifier and the two
// item sets. The standard items the toolbar makes itself.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;

    // A new item (the toolbar owns it), or nullptr for an unknown identifier.
    // The flag tells an item for the toolbar from one for the palette.
    virtual ToolbarItem* itemForItemIdentifier(MyToolbar* toolbar, const QString& identifier,
                                               bool willBeInserted) = 0;
    virtual QStringList toolbarDefaultItemIdentifiers(MyToolbar* toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(MyToolbar* toolbar) = 0;

    // An item left the toolbar; it is deleted after this unless the delegate
    // has taken it over (made itself its parent).
    virtual void toolbarDidRemoveItem(MyToolbar*, ToolbarItem*) {}
    // The toolbar's items are settled again after a change or after the
    // palette has made its items.
    virtual void toolbarDidChangeItems(MyToolbar*) {}
};

} // namespace quavera
