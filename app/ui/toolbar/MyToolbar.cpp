/*
 * Turns an ordered list of identifiers into the actions of a toolbar. Edits go to arrangement_,
 * whose itemsChanged signal runs syncItems and then, with autosaving on, stores the list. A null
 * delegate_ also serves as a pause: syncItems returns at once and nothing is saved, which both
 * loading methods rely on. The palette and the context menu change only the arrangement, so their
 * edits come back through the same signal.
 */
#include "app/ui/toolbar/MyToolbar.h"

#include "app/ui/toolbar/ToolbarDelegate.h"
#include "app/ui/toolbar/ToolbarItem.h"
#include "app/ui/toolbar/ToolbarPalette.h"
#include "platform/core/Defaults.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace quavera {

MyToolbar::MyToolbar(const QString& identifier, Defaults& store, QWidget* parent)
    : QToolBar(identifier, parent), identifier_(identifier), store_(store) {
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setStandardItemActions({});
    connect(&arrangement_, &ToolbarArrangement::itemsChanged, this, [this] {
        syncItems();
        if (autosaves_ && delegate_)
            store_.setObjectForKey(arrangement_.configuration(), identifier_);
    });
}

MyToolbar::~MyToolbar() {
    // The palette works on arrangement_, a member of this toolbar, so it has to go before the
    // toolbar does.
    if (palette_)
        delete palette_.data();
    clear();
    qDeleteAll(items_);
}

void MyToolbar::setDelegate(ToolbarDelegate* delegate) {
    delegate_ = nullptr; // nothing is saved while the sets are being put in place
    if (delegate) {
        arrangement_.setItemSets(delegate->toolbarDefaultItemIdentifiers(this),
                                 delegate->toolbarAllowedItemIdentifiers(this));
        // With nothing usable stored, setConfiguration changes nothing and the default set from
        // the call above stays.
        if (autosaves_)
            arrangement_.setConfiguration(store_.objectForKey(identifier_));
    }
    delegate_ = delegate;
    syncItems();
}

void MyToolbar::setAutosavesConfiguration(bool autosaves) {
    autosaves_ = autosaves;
    if (autosaves_ && delegate_) {
        // With the delegate taken away, the signal from setConfiguration neither builds items nor
        // writes the loaded list straight back; the one sync follows below.
        ToolbarDelegate* delegate = std::exchange(delegate_, nullptr);
        arrangement_.setConfiguration(store_.objectForKey(identifier_));
        delegate_ = delegate;
        syncItems();
    }
}

void MyToolbar::setDisplayMode(DisplayMode mode) {
    displayMode_ = mode;
    switch (mode) {
    case DisplayMode::IconOnly:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case DisplayMode::LabelOnly:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case DisplayMode::Default:
    case DisplayMode::IconAndLabel:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    }
}

void MyToolbar::setStandardItemActions(StandardItemActions actions) {
    standardActions_ = std::move(actions);
    // Whatever the caller passed for customize is replaced, so that item opens this toolbar's
    // palette. Items copy their action when they are made, so new actions reach only items made
    // afterwards.
    standardActions_.customize = [this] { runCustomizationPalette(); };
}

ToolbarItem* MyToolbar::itemWithIdentifier(const QString& identifier) const {
    for (ToolbarItem* item : items_)
        if (item->itemIdentifier() == identifier)
            return item;
    return nullptr;
}

ToolbarItem* MyToolbar::makeItem(const QString& identifier, bool willBeInserted) {
    // Standard identifiers come first, so the delegate is never asked for one of them.
    ToolbarItem* item = makeStandardToolbarItem(identifier, standardActions_, this);
    if (!item && delegate_)
        item = delegate_->itemForItemIdentifier(this, identifier, willBeInserted);
    // Becoming the parent marks the item as the toolbar's to delete; removeItem checks for that.
    if (item && !item->parent())
        item->setParent(this);
    return item;
}

void MyToolbar::syncItems() {
    if (!delegate_)
        return;
    // Items that stay keep their identity, so a reorder keeps the Play item.
    std::vector<ToolbarItem*> old = items_;
    std::vector<ToolbarItem*> next;
    for (const QString& identifier : arrangement_.itemIdentifiers()) {
        auto kept = std::find_if(old.begin(), old.end(), [&](ToolbarItem* item) {
            return item->itemIdentifier() == identifier;
        });
        if (kept != old.end()) {
            next.push_back(*kept);
            // A matched item is taken out of old, so repeated spaces each claim an item of their
            // own. From Play, Space, Space to Space, Play, the first Space and Play are kept and
            // the second Space stays in old to be removed.
            old.erase(kept);
        } else if (ToolbarItem* item = makeItem(identifier, true)) {
            next.push_back(item);
        }
    }
    // clear() only takes the actions off the toolbar without deleting them, so the kept ones can
    // be added again in the new order.
    clear();
    for (ToolbarItem* item : next)
        addAction(item);
    items_ = std::move(next);
    // Leftovers go after items_ is replaced, so the delegate hears of a removal when the list no
    // longer holds the item.
    for (ToolbarItem* item : old)
        removeItem(item);
    delegate_->toolbarDidChangeItems(this);
}

ToolbarItem* MyToolbar::itemAt(const QPoint& pos) const {
    // The widget under the point may lie deep inside an item's view.
    QWidget* widget = childAt(pos);
    // Climb to the toolbar's direct child, the level at which widgetForAction answers. A point
    // over no child leaves widget null and gives nullptr.
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    for (ToolbarItem* item : items_)
        if (widget && widgetForAction(item) == widget)
            return item;
    return nullptr;
}

int MyToolbar::arrangementIndexOf(const ToolbarItem* item) const {
    // items_ follows the arrangement, skipping identifiers that made no item.
    const QStringList& identifiers = arrangement_.itemIdentifiers();
    size_t next = 0;
    for (int i = 0; i < identifiers.size() && next < items_.size(); ++i) {
        if (items_[next]->itemIdentifier() != identifiers[i])
            continue;
        // Compared by pointer, so the second of two spaces gets its own index. For identifiers A,
        // X, B where X made no item, B is items_[1] but answers 2.
        if (items_[next] == item)
            return i;
        ++next;
    }
    return -1;
}

void MyToolbar::removeItem(ToolbarItem* item) {
    delegate_->toolbarDidRemoveItem(this, item);
    // The parent is read after the delegate's call, which is its chance to take the item over.
    if (item->parent() == this)
        delete item;
}

ToolbarPalette* MyToolbar::runCustomizationPalette() {
    if (!allowsUserCustomization_ || !delegate_)
        return nullptr;
    if (!palette_) {
        // The palette asks for every allowed item afresh, as the platform's does.
        QHash<QString, ToolbarItemListModel::Entry> entries;
        std::vector<ToolbarItem*> made;
        for (const QString& identifier : arrangement_.allowedItemIdentifiers()) {
            if (ToolbarItem* item = makeItem(identifier, false)) {
                entries.insert(identifier, {item->paletteImage(), item->paletteLabel()});
                made.push_back(item);
            }
        }
        delegate_->toolbarDidChangeItems(this);
        // These items served only for their images and labels; they are never added to the
        // toolbar, and the delegate is told before they go.
        qDeleteAll(made);
        palette_ = new ToolbarPalette(arrangement_, entries, window());
        // Closing deletes the palette and the QPointer turns null, so the next call builds a new
        // one.
        palette_->setAttribute(Qt::WA_DeleteOnClose);
        palette_->setWindowModality(Qt::WindowModal);
    }
    palette_->show();
    palette_->raise();
    palette_->activateWindow();
    return palette_;
}

QMenu* MyToolbar::makeContextMenu(const QPoint& pos) {
    auto* menu = new QMenu(this);
    if (ToolbarItem* item = itemAt(pos)) {
        const int index = arrangementIndexOf(item);
        QAction* remove = menu->addAction(QStringLiteral("Remove Item"));
        remove->setEnabled(allowsUserCustomization_ && index >= 0);
        // The index is fixed when the menu is built; the arrangement ignores one that is out of
        // range by the time of the click.
        connect(remove, &QAction::triggered, this,
                [this, index] { arrangement_.removeItem(index); });
    }
    QAction* customize = menu->addAction(QStringLiteral("Customize Toolbar…"));
    customize->setEnabled(allowsUserCustomization_);
    connect(customize, &QAction::triggered, this, [this] { runCustomizationPalette(); });
    return menu;
}

void MyToolbar::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu(event->pos());
    // popup() returns at once, so the menu must outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace quavera
