// Lining songs up from the song table with the menus and keys, and the Up Next panel that
// shows them and takes them out.
#include "app/ui/UpNextPanel.h"

#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace quavera::test {

namespace {

class UpNextPanelTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        qputenv("QUAVERA_AUDIO", "null");
        LibraryXml xml;
        const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
        for (int id = 1; id <= 4; ++id)
            xml.addTrack(track(id, names[id - 1], "Ann", "file:///nowhere/song.mp3"));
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
    QStringList upNext() const {
        QStringList names;
        for (const SongRef& song : controller->player().queue().upNext())
            names << QString::fromStdString(song->properties().name);
        return names;
    }
    QStringList panelRows() const {
        QStringList rows;
        const QListWidget* list = controller->upNextPanel->list();
        for (int r = 0; r < list->count(); ++r)
            rows << list->item(r)->text();
        return rows;
    }
};

TEST_F(UpNextPanelTest, PlayNextAndLaterLineSongsUpInTableOrder) {
    selectSongs({2, 0}); // Charlie and Alpha
    controller->menu.playLater->trigger();
    EXPECT_EQ(upNext(), (QStringList{"Alpha", "Charlie"}));
    selectSongs({3, 1}); // Delta and Bravo
    QTest::keyClick(controller->mainList, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(upNext(), (QStringList{"Bravo", "Delta", "Alpha", "Charlie"}));
    // Nothing plays: the list that plays stays as it was.
    EXPECT_TRUE(controller->player().playingList().empty());
}

TEST_F(UpNextPanelTest, ThePanelShowsUpNextAndTakesSongsOut) {
    selectSongs({0, 1, 2});
    controller->menu.playLater->trigger();
    EXPECT_TRUE(controller->upNextPanel->isHidden());
    QTest::keyClick(controller->mainWindow, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(controller->upNextPanel->isVisible());
    EXPECT_TRUE(controller->menu.upNext->isChecked());
    EXPECT_EQ(panelRows(), (QStringList{"Up Next", "Alpha — Ann", "Bravo — Ann", "Charlie — Ann"}));

    QListWidget* list = controller->upNextPanel->list();
    list->setFocus();
    list->setCurrentRow(2, QItemSelectionModel::ClearAndSelect); // Bravo
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(upNext(), (QStringList{"Alpha", "Charlie"}));
    EXPECT_EQ(panelRows(), (QStringList{"Up Next", "Alpha — Ann", "Charlie — Ann"}));

    auto* clear = controller->upNextPanel->findChild<QPushButton*>(QStringLiteral("clearUpNext"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->accessibleName().isEmpty());
    EXPECT_FALSE(list->accessibleName().isEmpty());
    clear->click();
    EXPECT_TRUE(upNext().isEmpty());
    EXPECT_TRUE(panelRows().isEmpty());
    EXPECT_FALSE(clear->isEnabled());

    QTest::keyClick(controller->mainWindow, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(controller->upNextPanel->isHidden());
}

} // namespace

} // namespace quavera::test
