#include "app/ui/PlayItemKeeper.h"

#include "app/ui/toolbar/ToolbarItem.h"

namespace quavera {

PlayItemKeeper::PlayItemKeeper(QAction*& playButton, QObject* owner, MakePlayItem make)
    : playButton_(playButton), owner_(owner), make_(std::move(make)) {}

PlayItemKeeper::~PlayItemKeeper() {
    delete kept_.data();
}

void PlayItemKeeper::itemMade(ToolbarItem* item) {
    if (playButton_) {
        item->setImage(playButton_->icon());
        item->setEnabled(playButton_->isEnabled());
    } else {
        // Enabled once the library has loaded.
        item->setEnabled(false);
    }
    playButton_ = item;
}

void PlayItemKeeper::itemRemoved(ToolbarItem* item) {
    if (item != playButton_)
        return;
    item->setParent(owner_);
    if (kept_ && kept_ != item)
        delete kept_.data();
    kept_ = item;
}

void PlayItemKeeper::itemsSettled(ToolbarItem* toolbarPlayItem) {
    if (toolbarPlayItem) {
        playButton_ = toolbarPlayItem;
        if (kept_ && kept_ != toolbarPlayItem)
            delete kept_.data();
        kept_ = nullptr;
        return;
    }
    if (!kept_) {
        // No Play item is shown and none is kept yet (an arrangement without
        // one): make one that only holds the player's state.
        ToolbarItem* item = make_();
        item->setParent(owner_);
        kept_ = item;
    }
    playButton_ = kept_;
}

} // namespace quavera
