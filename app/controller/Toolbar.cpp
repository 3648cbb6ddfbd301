/*
 * Sets up the main window's toolbar and acts as its delegate. The toolbar asks for items by
 * identifier; each is built from its description, given one of the controller's existing widgets
 * if it needs a view, and wired to a player or window action. Play items are also reported to a
 * keeper as they are made, removed and settled.
 */
#include "app/controller/Controller.h"
#include "app/ui/MyWindow.h"
#include "app/ui/PlayItemKeeper.h"
#include "app/ui/SongTableCommands.h"
#include "app/ui/toolbar/MyToolbar.h"
#include "app/ui/toolbar/ToolbarIdentifiers.h"
#include "app/ui/toolbar/ToolbarItem.h"
#include "app/ui/toolbar/ToolbarItemDescription.h"
#include "platform/core/Defaults.h"
#include "platform/core/Dialogs.h"

#include <QPrinter>

namespace quavera {

void Controller::setupToolbar() {
    // Must exist before the toolbar gets its delegate: itemForItemIdentifier dereferences
    // playItems_ whenever it builds a play item. The callback can pass a null toolbar because that
    // function ignores the argument.
    playItems_ = std::make_unique<PlayItemKeeper>(playButton, this, [this] {
        return itemForItemIdentifier(nullptr, QString::fromLatin1(PlayToolbarIdentifier), false);
    });
    auto* toolbar = new MyToolbar(QString::fromLatin1(MyDocToolbarIdentifier), defaults_);
    toolbar->setStandardItemActions({
        .print = [this] { printSongTable(); },
        .showColors = [] { Dialogs::shared().runColorPanel(Qt::white); },
        .showFonts = [this] { menu.changeFont->trigger(); },
        .customize = {},
    });
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    toolbar->setDisplayMode(MyToolbar::DisplayMode::IconOnly);
    toolbar->setDelegate(this);
    mainWindow->setToolbar(toolbar);
}

ToolbarItem* Controller::itemForItemIdentifier(MyToolbar*, const QString& identifier, bool) {
    const std::optional<ToolbarItemDescription> description = toolbarItemDescription(identifier);
    // An identifier without a description yields no item, so callers must expect null.
    if (!description)
        return nullptr;
    // Stays null for image items; the other kinds borrow a widget the controller already holds, so
    // two items of one kind would be given the same widget.
    QWidget* view = nullptr;
    switch (description->content) {
    case ToolbarItemDescription::Content::VolumeView:
        view = volumeItem;
        break;
    case ToolbarItemDescription::Content::StatusView:
        view = statusItem;
        break;
    case ToolbarItemDescription::Content::SearchView:
        view = searchView;
        break;
    case ToolbarItemDescription::Content::Image:
        break;
    }
    ToolbarItem* item = ToolbarItem::fromDescription(*description, view);
    switch (description->action) {
    case ToolbarItemDescription::Action::PlayPause:
        item->setAction([this](ToolbarItem* sender) { play_pause(sender); });
        // Runs for items the keeper requests through its own callback too, since both ways lead
        // here.
        playItems_->itemMade(item);
        break;
    case ToolbarItemDescription::Action::NextSong:
        item->setAction([this](ToolbarItem* sender) { nextSong(sender); });
        break;
    case ToolbarItemDescription::Action::PrevSong:
        item->setAction([this](ToolbarItem* sender) { prevSong(sender); });
        break;
    case ToolbarItemDescription::Action::MiniPlayer:
        // The mini player button takes the same path as zooming the window, with an empty frame.
        item->setAction([this](ToolbarItem*) { windowShouldZoom(mainWindow, {}); });
        break;
    case ToolbarItemDescription::Action::None:
        break;
    }
    return item;
}

QStringList Controller::toolbarDefaultItemIdentifiers(MyToolbar*) {
    return mainToolbarDefaultItemIdentifiers();
}

QStringList Controller::toolbarAllowedItemIdentifiers(MyToolbar*) {
    return mainToolbarAllowedItemIdentifiers();
}

void Controller::toolbarDidRemoveItem(MyToolbar*, ToolbarItem* item) {
    playItems_->itemRemoved(item);
}

void Controller::toolbarDidChangeItems(MyToolbar* toolbar) {
    // Looked up afresh after the change, so the keeper settles on what the toolbar holds now, not
    // on an item it remembers.
    playItems_->itemsSettled(
        toolbar->itemWithIdentifier(QString::fromLatin1(PlayToolbarIdentifier)));
}

void Controller::printSongTable() {
    QPrinter printer;
    // Nothing is printed unless the print panel returns true; the panel gets this same printer, so
    // its choices apply to the table.
    if (Dialogs::shared().runPrintPanel(printer))
        printTable(mainList, printer);
}

} // namespace quavera
