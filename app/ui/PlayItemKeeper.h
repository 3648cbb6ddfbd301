#pragma once

#include <QPointer>
#include <functional>

class QAction;
class QObject;

namespace quavera {

class ToolbarItem;

// Keeps the Play outlet naming the Play item the user sees. The player sets
// that item's image and enabled state, so a new Play item takes them over from
// the one before; when the toolbar has no Play item the outlet names a kept,
// unshown one, so the outlet never dangles.
class PlayItemKeeper {
public:
    using MakePlayItem = std::function<ToolbarItem*()>;
    PlayItemKeeper(QAction*& playButton, QObject* owner, MakePlayItem make);
    ~PlayItemKeeper();

    // A Play item was made (for the toolbar or for the palette).
    void itemMade(ToolbarItem* item);
    // An item left the toolbar.
    void itemRemoved(ToolbarItem* item);
    // The toolbar's items settled; its Play item, or nullptr when it has none.
    void itemsSettled(ToolbarItem* toolbarPlayItem);

private:
    QAction*& playButton_;
    QObject* owner_;
    MakePlayItem make_;
    QPointer<ToolbarItem> kept_;
};

} // namespace quavera
