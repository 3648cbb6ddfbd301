// Lining songs up from the song table with the menus and keys, and the Up Next panel that
// shows them and takes them out.
#include "app/ui/UpNextPanel.h"

#include "app/library/TrackItems.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "tests/platform/audio/AudioFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace quavera::test {

namespace {

// Four songs that share one real sound file, so that a test can start playback. Most tests compare
// the queue, read by upNext(), with the rows the panel shows, read by panelRows(): both must
// change together.
class UpNextPanelTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        LibraryXml xml;
        const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
        // Fetched before the tracks are added, because its path becomes the location of each of
        // them.
        const std::string sound = AudioFixtures::shared().file("wav");
        ASSERT_FALSE(sound.empty());
        for (int id = 1; id <= 4; ++id)
            xml.addTrack(track(id, names[id - 1], "Ann", "file://localhost" + sound));
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
        launchWithLibrary(xml.str());
        controller->mainWindow->show();
        controller->mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow));
    }
    // The table shows the library sorted by name: Alpha, Bravo, Charlie, Delta.
    void selectSongs(std::initializer_list<int> rows) {
        controller->mainList->deselectAll();
        for (int row : rows)
            controller->mainList->selectRow(row, true);
    }
    // Reads the player's queue and not the panel, so it also works while the panel is hidden.
    QStringList upNext() const {
        QStringList names;
        for (const SongRef& song : controller->player().queue().upNext())
            names << QString::fromStdString(song->properties().name);
        return names;
    }
    // The panel's rows under one heading.
    QStringList panelRows(const QString& heading) const {
        const QStringList all = panelRows();
        QStringList rows;
        // A missing heading gives index -1, so r starts at 0 and the loop does not run: the result
        // is empty. Otherwise it starts at the row after the heading.
        for (int r = int(all.indexOf(heading)) + 1; r > 0 && r < all.size(); ++r) {
            const QListWidgetItem* item = controller->upNextPanel->list()->item(r);
            // Headings cannot be selected, so the first such row ends the group.
            if (!(item->flags() & Qt::ItemIsSelectable))
                break;
            rows << all[r];
        }
        return rows;
    }
    void showPanel() {
        // Checking the menu action is what shows the panel, so mark and panel start in step.
        controller->menu.upNext->setChecked(true);
        ASSERT_TRUE(controller->upNextPanel->isVisible());
    }
    // Drops `data` on the panel's list at `row` (its upper half), as a drag would end there.
    bool dropOnPanel(QMimeData* data, int row) {
        // Takes over the data and deletes it after the drop, so callers must not use it again. The
        // result tells whether the list accepted the drop.
        QListWidget* list = controller->upNextPanel->list();
        // Two pixels below the top edge of a row means "before this row". A row number at or past
        // the end gives a point near the bottom of the viewport, under the last row.
        const QPoint at = row < list->count()
                              ? list->visualItemRect(list->item(row)).topLeft() + QPoint(4, 2)
                              : QPoint(4, list->viewport()->height() - 2);
        // A drop reaches only the widget that took the drag in.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        // The same data goes to both events, so it must live until this one has been handled.
        QCoreApplication::sendEvent(list->viewport(), &drop);
        delete data;
        return drop.isAccepted();
    }
    // Returns the text of all rows, headings included, so the first song is row 1 when the panel
    // starts with a heading.
    QStringList panelRows() const {
        QStringList rows;
        const QListWidget* list = controller->upNextPanel->list();
        for (int r = 0; r < list->count(); ++r)
            rows << list->item(r)->text();
        return rows;
    }
};

TEST_F(UpNextPanelTest, PlayNextAndLaterLineSongsUpInTableOrder) {
    // Selected in the order 2, 0 on purpose: the songs must still be lined up from top to bottom
    // of the table.
    selectSongs({2, 0}); // Charlie and Alpha
    controller->menu.playLater->trigger();
    EXPECT_EQ(upNext(), (QStringList{"Alpha", "Charlie"}));
    selectSongs({3, 1}); // Delta and Bravo
    // The shortcut for playing next puts Bravo and Delta as a block, in table order, before the
    // two that already wait.
    QTest::keyClick(controller->mainList, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(upNext(), (QStringList{"Bravo", "Delta", "Alpha", "Charlie"}));
    // Nothing plays: the list that plays stays as it was.
    EXPECT_TRUE(controller->player().playingList().empty());
}

TEST_F(UpNextPanelTest, ThePanelShowsUpNextAndTakesSongsOut) {
    selectSongs({0, 1, 2});
    controller->menu.playLater->trigger();
    EXPECT_TRUE(controller->upNextPanel->isHidden());
    // The shortcut toggles the panel; the same keys hide it again at the end of the test.
    QTest::keyClick(controller->mainWindow, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(controller->upNextPanel->isVisible());
    EXPECT_TRUE(controller->menu.upNext->isChecked());
    EXPECT_EQ(panelRows(), (QStringList{"Up Next", "Alpha — Ann", "Bravo — Ann", "Charlie — Ann"}));

    QListWidget* list = controller->upNextPanel->list();
    list->setFocus();
    // Row 0 is the heading, so row 2 is the second song.
    list->setCurrentRow(2, QItemSelectionModel::ClearAndSelect); // Bravo
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(upNext(), (QStringList{"Alpha", "Charlie"}));
    EXPECT_EQ(panelRows(), (QStringList{"Up Next", "Alpha — Ann", "Charlie — Ann"}));

    // Found by its object name, which must therefore stay the same in the panel.
    auto* clear = controller->upNextPanel->findChild<QPushButton*>(QStringLiteral("clearUpNext"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->accessibleName().isEmpty());
    EXPECT_FALSE(list->accessibleName().isEmpty());
    clear->click();
    EXPECT_TRUE(upNext().isEmpty());
    // With nothing left to show, the heading goes too and the list is wholly empty.
    EXPECT_TRUE(panelRows().isEmpty());
    EXPECT_FALSE(clear->isEnabled());

    QTest::keyClick(controller->mainWindow, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(controller->upNextPanel->isHidden());
}

TEST_F(UpNextPanelTest, TheSongsAheadFollowAChangeOfShuffleOrRepeat) {
    showPanel();
    selectSongs({0});
    // Starts with the selected Alpha, so the three songs after it are the ones ahead.
    controller->play_pause(nullptr);
    const QString ahead = QStringLiteral("Then from the playing list");
    EXPECT_EQ(panelRows(ahead), (QStringList{"Bravo — Ann", "Charlie — Ann", "Delta — Ann"}));
    controller->bRepeat->click();
    // The panel is brought up to date from the event loop, so pending events must run before its
    // rows are read.
    QCoreApplication::processEvents();
    // With repeat on, the list goes round: after Delta comes Alpha, the song that is playing.
    EXPECT_EQ(panelRows(ahead),
              (QStringList{"Bravo — Ann", "Charlie — Ann", "Delta — Ann", "Alpha — Ann"}));
    controller->menu.shuffle->trigger();
    QCoreApplication::processEvents();
    QStringList shuffled;
    // The shuffled order is not known beforehand, so the expected rows are taken from the player
    // itself.
    for (const auto& [song, index] : controller->player().songsAhead(25))
        shuffled << QString::fromStdString(song->properties().name) + QStringLiteral(" — Ann");
    EXPECT_EQ(panelRows(ahead), shuffled);
}

// Through the data a drag carries: the panel's own rows move where they are dropped.
TEST_F(UpNextPanelTest, DraggingLinedUpSongsInThePanelReordersUpNext) {
    selectSongs({0, 1, 2});
    controller->menu.playLater->trigger();
    showPanel();
    ASSERT_EQ(panelRows(), (QStringList{"Up Next", "Alpha — Ann", "Bravo — Ann", "Charlie — Ann"}));
    QListWidget* list = controller->upNextPanel->list();
    // Row 3 because the heading counts as row 0.
    const QModelIndex charlie = list->model()->index(3, 0);
    list->selectionModel()->select(charlie, QItemSelectionModel::ClearAndSelect);
    // Dropped on the upper half of row 1, Charlie lands before Alpha.
    EXPECT_TRUE(dropOnPanel(list->model()->mimeData({charlie}), 1));
    EXPECT_EQ(upNext(), (QStringList{"Charlie", "Alpha", "Bravo"}));
    EXPECT_EQ(panelRows(), (QStringList{"Up Next", "Charlie — Ann", "Alpha — Ann", "Bravo — Ann"}));

    const QModelIndex first = list->model()->index(1, 0);
    // A row equal to the count means below the last song, so Charlie moves from the front to the
    // end and the first order is back.
    EXPECT_TRUE(dropOnPanel(list->model()->mimeData({first}), list->count()));
    EXPECT_EQ(upNext(), (QStringList{"Alpha", "Bravo", "Charlie"}));
}

// A drag of song table rows carries their track items: dropped on the panel they are lined up
// last; text from elsewhere is refused.
TEST_F(UpNextPanelTest, SongTableRowsDroppedOnThePanelAreLinedUpLast) {
    selectSongs({3});
    controller->menu.playLater->trigger();
    showPanel();
    selectSongs({2, 0});
    auto* fromTable = new QMimeData;
    // The drag's text is a property list of the selected songs, which is how the panel can tell
    // them from other text.
    fromTable->setText(
        QString::fromStdString(trackItemsToPlist(controller->mainList->getSelectedPaths())));
    // Dropped on the heading at the very top, the songs still go to the end, Alpha before Charlie
    // as in the table.
    EXPECT_TRUE(dropOnPanel(fromTable, 0));
    EXPECT_EQ(upNext(), (QStringList{"Delta", "Alpha", "Charlie"}));

    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("Alpha"));
    // The text is a song's name but not a list of track items, so the drop is refused and the
    // queue stays as it was.
    EXPECT_FALSE(dropOnPanel(plain, 0));
    EXPECT_EQ(upNext(), (QStringList{"Delta", "Alpha", "Charlie"}));
}

} // namespace

} // namespace quavera::test
