/*
 * Drives the application's toolbar through the fixture and checks which items it shows, what they
 * carry, how wide they may grow and what survives a restart. Each test calls start() before it
 * touches controller or toolbar(). Changes go through toolbar()->arrangement() or through
 * triggered actions, and are read back with toolbarItem() and toolbarIdentifiers(). The
 * controller's outlets are the state shared with the toolbar: playButton has to name a live Play
 * item whether or not one is shown, and the view outlets are the same widgets the items hold.
 */
#include "app/ui/MyTableView.h"
#include "app/ui/toolbar/ToolbarPalette.h"
#include "platform/widgets/ImageLookup.h"
#include "tests/app/ui/WindowsFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace quavera::test {

using Toolbar = WindowsFixture;

TEST_F(Toolbar, FirstStartShowsTheDefaultSetAsIconsOnly) {
    start();
    ASSERT_NE(toolbar(), nullptr);
    EXPECT_EQ(toolbar()->identifier(), QStringLiteral("My Document Toolbar Identifier"));
    EXPECT_EQ(toolbarIdentifiers(),
              (QStringList{id(PlayToolbarIdentifier), id(PreviousToolbarIdentifier),
                           id(NextToolbarIdentifier), id(NSToolbarSpaceItemIdentifier),
                           id(StatusToolbarIdentifier), id(NSToolbarFlexibleSpaceItemIdentifier),
                           id(SearchToolbarIdentifier), id(VolumeToolbarIdentifier),
                           id(MiniPlayerToolbarIdentifier)}));
    // The toolbar shows exactly these items, in this order.
    QList<QAction*> shown;
    // The items are copied into a list of QAction pointers because actions() returns that type,
    // and lists of different pointer types do not compare.
    for (ToolbarItem* item : toolbar()->items())
        shown.append(item);
    EXPECT_EQ(toolbar()->actions(), shown);
    EXPECT_EQ(toolbar()->displayMode(), MyToolbar::DisplayMode::IconOnly);
    EXPECT_EQ(toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(toolbar()->allowsUserCustomization());
    EXPECT_TRUE(toolbar()->autosavesConfiguration());
    EXPECT_EQ(controller->playButton, toolbarItem(PlayToolbarIdentifier));
}

TEST_F(Toolbar, ItemsCarryTheirLabelsTipsAndContents) {
    start();
    struct Case {
        const char* identifier;
        const char* label;
        const char* paletteLabel;
        const char* toolTip;
        // A pointer to member names the outlet without needing a controller, and is resolved later
        // with (*controller).*(c.view). Null marks an item that has an image instead of a view.
        QWidget* Outlets::*view;
    };
    const Case cases[] = {
        {VolumeToolbarIdentifier, "Volume", "Volume", "Adjust Volume", &Outlets::volumeItem},
        {StatusToolbarIdentifier, "", "Song Control", "", &Outlets::statusItem},
        {PlayToolbarIdentifier, "Play", "Play", "", nullptr},
        {NextToolbarIdentifier, "Next", "Next", "", nullptr},
        {PreviousToolbarIdentifier, "Previous", "Previous", "", nullptr},
        {SearchToolbarIdentifier, "Search", "Search", "", &Outlets::searchView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // The test owns this item, so it is deleted at the end of each pass. It is built on
        // request and is separate from the one already on the toolbar.
        std::unique_ptr<ToolbarItem> item(
            controller->itemForItemIdentifier(toolbar(), id(c.identifier), true));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->itemIdentifier(), id(c.identifier));
        EXPECT_EQ(item->label(), QString::fromLatin1(c.label));
        EXPECT_EQ(item->paletteLabel(), QString::fromLatin1(c.paletteLabel));
        if (c.toolTip[0]) { // an empty tip falls back to the label, as every tool tip does
            EXPECT_EQ(item->toolTip(), QString::fromLatin1(c.toolTip));
        }
        if (c.view) {
            // Compares pointers: the item must hold the controller's own widget, not another one
            // of the same kind.
            EXPECT_EQ(item->view(), (*controller).*(c.view));
        } else {
            EXPECT_EQ(item->kind(), ToolbarItem::Kind::Image);
            EXPECT_FALSE(item->image().isNull());
        }
    }
}

// Matching is exact, so a lower-case spelling and an empty identifier both yield null. The space
// item belongs to the default set, yet the controller does not build it, and the toolbar's own
// identifier is not an item either. The result is the same for both values of the last argument.
TEST_F(Toolbar, AnIdentifierThatMatchesNoneYieldsNoItem) {
    start();
    for (const char* identifier : {"Bogus Toolbar Identifier", "", "play toolbar identifier",
                                   NSToolbarSpaceItemIdentifier, MyDocToolbarIdentifier}) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(controller->itemForItemIdentifier(toolbar(), id(identifier), true), nullptr);
        EXPECT_EQ(controller->itemForItemIdentifier(toolbar(), id(identifier), false), nullptr);
    }
}

TEST_F(Toolbar, StatusSearchAndVolumeKeepTheirSizeLimits) {
    start();
    struct Case {
        const char* identifier;
        QWidget* Outlets::*view;
        int minWidth;
        int maxWidth;
    };
    // Volume has equal limits, 30 and 30, so its width is fixed, while Status may grow from 30 to
    // 253 and Search from 30 to 119.
    const Case cases[] = {{StatusToolbarIdentifier, &Outlets::statusItem, 30, 253},
                          {SearchToolbarIdentifier, &Outlets::searchView, 30, 119},
                          {VolumeToolbarIdentifier, &Outlets::volumeItem, 30, 30}};
    // A wide window stretches each item up to its maximum, never beyond.
    controller->mainWindow->resize(1600, 500);
    // Widths are settled only once the window is shown and its layout events have run, so both
    // steps must come before view->width() is read.
    controller->mainWindow->show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        ToolbarItem* item = toolbarItem(c.identifier);
        QWidget* view = (*controller).*(c.view);
        ASSERT_TRUE(item);
        // The height has no range: both limits take the view's current height, so only the width
        // can vary.
        EXPECT_EQ(item->minSize(), QSize(c.minWidth, view->height()));
        EXPECT_EQ(item->maxSize(), QSize(c.maxWidth, view->height()));
        EXPECT_EQ(view->minimumWidth(), c.minWidth);
        EXPECT_EQ(view->maximumWidth(), c.maxWidth);
        EXPECT_EQ(view->width(), c.maxWidth);
    }
}

TEST_F(Toolbar, ARearrangedToolbarSurvivesARestart) {
    start();
    ToolbarArrangement& arrangement = toolbar()->arrangement();
    // The default order is Play, Previous, Next, space, Status, flexible space, Search, Volume,
    // mini player, counted from 0, which puts Search at 6.
    ASSERT_TRUE(arrangement.moveItem(6, 0)); // Search to the front
    // Moving Search from 6 to 0 shifts only the items that stood before it, so Volume is still at
    // 7.
    ASSERT_TRUE(arrangement.removeItem(7));  // Volume, now last, away
    ASSERT_TRUE(arrangement.insertItem(id(NSToolbarShowFontsItemIdentifier), 2));
    // A copy taken before restart(), so the later comparison does not depend on the arrangement
    // object of the first run.
    const QStringList rearranged = arrangement.itemIdentifiers();
    EXPECT_EQ(toolbarIdentifiers(), rearranged);

    restart();
    EXPECT_EQ(toolbarIdentifiers(), rearranged);
    // Play now stands behind Search, so the outlet has to be bound by identifier and not by
    // position.
    EXPECT_EQ(controller->playButton, toolbarItem(PlayToolbarIdentifier));
}

TEST_F(Toolbar, AnEmptiedToolbarStaysEmptyAfterARestart) {
    start();
    // The remaining items move down after each removal, so index 0 empties the whole toolbar. The
    // loop ends when removeItem() returns false because nothing is left.
    while (toolbar()->arrangement().removeItem(0)) {
    }
    restart();
    // An empty saved arrangement must be told apart from having none saved, or the default set
    // would come back here.
    EXPECT_TRUE(toolbarIdentifiers().isEmpty());
    // The player still has a Play item to update, though none is shown.
    ASSERT_NE(controller->playButton, nullptr);
    controller->playButton->setEnabled(true);
}

TEST_F(Toolbar, PlayButtonAlwaysNamesThePlayItemTheUserSees) {
    start();
    // A reference to the outlet itself, so later reads see whichever item the controller has put
    // there.
    QAction*& playButton = controller->playButton;
    playButton->setEnabled(true);
    playButton->setIcon(iconNamed(QString::fromLatin1(images::pausenew)));
    // Copies of a QIcon share its cache key, so the key can show later that this very icon was
    // handed on.
    const qint64 pauseKey = playButton->icon().cacheKey();

    // The palette makes items of its own, the Play item among them.
    toolbar()->runCustomizationPalette();
    // The palette's Play item must not take over the outlet, or the player would update an item
    // outside the toolbar.
    EXPECT_EQ(playButton, toolbarItem(PlayToolbarIdentifier));

    // Taken off the toolbar, the item stays alive and keeps the player's state.
    QPointer<QAction> removed = playButton;
    // Play is at index 0 in the default order.
    ASSERT_TRUE(toolbar()->arrangement().removeItem(0));
    ASSERT_FALSE(toolbarItem(PlayToolbarIdentifier));
    ASSERT_TRUE(removed);
    EXPECT_EQ(playButton, removed.data());
    // Changed while no Play item is shown, so the new item must read the state when it is
    // inserted. A snapshot from the time of removal would still say enabled.
    playButton->setEnabled(false);

    // Put back, a new Play item takes over the state and the outlet.
    ASSERT_TRUE(toolbar()->arrangement().insertItem(id(PlayToolbarIdentifier), 0));
    ToolbarItem* shown = toolbarItem(PlayToolbarIdentifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(playButton, shown);
    EXPECT_FALSE(shown->isEnabled());
    EXPECT_EQ(shown->icon().cacheKey(), pauseKey);
    QApplication::processEvents();
    EXPECT_FALSE(removed); // the kept one is gone once a shown one exists
}

TEST_F(Toolbar, CustomizeItemAndContextMenuOpenThePalette) {
    start();
    ASSERT_TRUE(
        toolbar()->arrangement().insertItem(id(NSToolbarCustomizeToolbarItemIdentifier), -1));
    toolbarItem(NSToolbarCustomizeToolbarItemIdentifier)->trigger();
    QPointer<ToolbarPalette> palette = toolbar()->customizationPalette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    palette->doneButton()->click();
    QApplication::processEvents();
    // Outside a running event loop processEvents() leaves deleteLater() requests pending, so they
    // are delivered by hand before the QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(palette);

    // The point lies outside the toolbar, so no item is under it and the menu concerns the toolbar
    // as a whole.
    std::unique_ptr<QMenu> menu(toolbar()->makeContextMenu(QPoint(-10, -10)));
    QAction* customize = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Customize Toolbar…"))
            customize = action;
    ASSERT_TRUE(customize);
    customize->trigger();
    EXPECT_TRUE(toolbar()->customizationPalette());
}

TEST_F(Toolbar, ContextMenuRemovesTheItemUnderThePointer) {
    start();
    controller->mainWindow->resize(1200, 500);
    controller->mainWindow->show();
    QApplication::processEvents();
    QWidget* volume = controller->volumeItem;
    // The centre of the view is translated into toolbar coordinates, which needs the real geometry
    // and therefore the shown window above.
    const QPoint over = volume->mapTo(toolbar(), volume->rect().center());
    std::unique_ptr<QMenu> menu(toolbar()->makeContextMenu(over));
    ASSERT_EQ(menu->actions().first()->text(), QStringLiteral("Remove Item"));
    menu->actions().first()->trigger();
    EXPECT_FALSE(toolbarItem(VolumeToolbarIdentifier));
    // Nine default items less Volume.
    EXPECT_EQ(toolbarIdentifiers().size(), 8);
    // The view is kept for when the item comes back.
    ASSERT_TRUE(toolbar()->arrangement().insertItem(id(VolumeToolbarIdentifier), -1));
    EXPECT_EQ(toolbarItem(VolumeToolbarIdentifier)->view(), volume);
}

TEST_F(Toolbar, StandardItemsDoTheirUsualJobs) {
    start();
    for (const char* identifier : {NSToolbarPrintItemIdentifier, NSToolbarShowColorsItemIdentifier,
                                   NSToolbarShowFontsItemIdentifier})
        ASSERT_TRUE(toolbar()->arrangement().insertItem(id(identifier), -1));

    QFont chosen(QStringLiteral("DejaVu Serif"), 15);
    // Panels are answered from a queue, so the answer has to be in place before the item is
    // triggered.
    dialogs.fontAnswers.push_back(chosen);
    toolbarItem(NSToolbarShowFontsItemIdentifier)->trigger();
    EXPECT_EQ(dialogs.fontPanels, 1);
    EXPECT_EQ(controller->mainList->cellFont(), chosen);

    toolbarItem(NSToolbarShowColorsItemIdentifier)->trigger();
    EXPECT_EQ(dialogs.colorPanels, 1);

    const QString pdf = dir.filePath(QStringLiteral("songs.pdf"));
    dialogs.printAnswers.push_back(pdf);
    toolbarItem(NSToolbarPrintItemIdentifier)->trigger();
    EXPECT_EQ(dialogs.printPanels, 1);
    // QFileInfo reports size 0 for a file that does not exist, so this covers both a missing and
    // an empty PDF.
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // Cancelling the print panel prints nothing.
    toolbarItem(NSToolbarPrintItemIdentifier)->trigger();
    // Only one print answer was queued and the first panel used it, so the second panel opens with
    // none left.
    EXPECT_EQ(dialogs.printPanels, 2);
}

} // namespace quavera::test
