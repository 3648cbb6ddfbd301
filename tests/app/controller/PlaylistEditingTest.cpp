/*
 * Drives the whole controller through its main window: a fixture writes eight silent songs and a
 * library file, launches on them, and the tests press keys, click, drag and post notifications as
 * a user's actions would. Songs are picked by their row in the shown order but checked by track
 * id, so a test has to keep both orders in mind. Results are read back from the shown records, the
 * playlists' entries, the player and the recorded alerts. An alert takes its answer from a list
 * the test fills beforehand and otherwise counts as confirmed. Tests that restart or reload check
 * that an edit was kept and not just shown.
 */
#include "app/library/TrackItems.h"
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TableGestures.h"
#include "tests/support/TrackItemList.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace quavera::test {

namespace {

// Library order differs from name order.
const char* const kNames[] = {"Hotel",   "Alpha",   "Golf", "Bravo",
                              "Foxtrot", "Charlie", "Echo", "Delta"};

// Ten seconds of silence, 8 kHz mono 16-bit: long enough to be playing through a test.
void writeSilentWav(const QString& path) {
    // Two bytes a sample for ten seconds: 8000 * 2 * 10 = 160000 bytes of sound.
    const quint32 rate = 8000, bytes = rate * 2 * 10;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, and RIFF numbers are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes, because streaming a C string with << would put a length before it and a zero
    // after it.
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, so 160036 in all.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, 8000 frames a second, 16000 bytes a
    // second, 2 bytes a frame, 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    // Zero is silence in signed 16-bit samples. The stream has written its last byte by now, so
    // the array can be extended directly.
    wav.append(QByteArray(int(bytes), '\0'));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
}

// Writes one file per name and returns the library XML that points to them. Ids follow kNames from
// 1: Hotel 1, Alpha 2, Golf 3, Bravo 4, Foxtrot 5, Charlie 6, Echo 7, Delta 8. By name, rows 0 to
// 7 therefore hold ids 2, 4, 6, 8, 7, 5, 3, 1.
std::string eightSongsAndFive(const QString& folder) {
    LibraryXml xml;
    for (int id = 1; id <= 8; ++id) {
        const QString path =
            folder + QLatin1Char('/') + QLatin1String(kNames[id - 1]) + QLatin1String(".wav");
        writeSilentWav(path);
        xml.addTrack(track(id, kNames[id - 1], "Artist", "file://" + path.toStdString()));
    }
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6, 7, 8}));
    // Hotel, Golf, Foxtrot, Echo, Delta: not in name order, so a test can tell the playlist's own
    // order from a sorted one.
    xml.addPlaylist(playlist("Five", {1, 3, 5, 7, 8}));
    return xml.str();
}

} // namespace

// The controller on a library of eight songs, "Library" and "Five", its main
// window shown and active with the focus in the search field.
class PlaylistEditing : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // Silent songs heard by nobody: all the player needs here.
        qputenv("QUAVERA_AUDIO", "null");
        launchWithLibrary(eightSongsAndFive(dir.path()));
        controller->mainWindow->show();
        controller->mainWindow->activateWindow();
        // Key events and focusWidget() depend on the window being active, so nothing goes on
        // before it is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow));
        controller->searchField->setFocus();
        // Every playlist edit reaches the source list through its model.
        TableModel* sources = controller->sourceList->tableModel();
        // Checks the model at each change it signals and aborts on a broken one. The model is its
        // parent, so it is deleted with the model.
        new QAbstractItemModelTester(sources, QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     sources);
    }

    // Names in the order of the records now shown, which a search, a sort or another source row
    // changes; use inLibrary() to ask about the whole library.
    QStringList shownNames() const {
        QStringList names;
        for (const auto& song : controller->library().records())
            names << QString::fromStdString(song->properties().name);
        return names;
    }
    // Source rows and playlists share their index: 0 is "Library", 1 is "Five", and new ones
    // follow. The result refers into the library, so it shows the state at the time of the call's
    // use.
    const TrackItems& entries(int sourceRow) const {
        return controller->library()
            .playLists()[static_cast<size_t>(sourceRow)]
            .properties()
            .entries;
    }
    void showSource(int row) {
        // Another row is selected first, so that the wanted one is a real change of selection even
        // if it was already selected.
        controller->sourceList->selectRow(row == 0 ? 1 : 0, false);
        controller->sourceList->selectRow(row, false);
    }
    // Replaces the selection. The order of the arguments carries no meaning, since rows are added
    // to one set.
    void selectSongs(std::initializer_list<int> rows) {
        controller->mainList->deselectAll();
        for (int row : rows)
            controller->mainList->selectRow(row, true);
    }
    QLineEdit* sourceEditor() const {
        // While a cell is edited its line edit has the focus; with no row in edit the result is
        // null, which tests use to show that no editor is open.
        return controller->sourceList->editedRow() >= 0
                   ? qobject_cast<QLineEdit*>(controller->mainWindow->focusWidget())
                   : nullptr;
    }
    // Drags the song table's selection from the song table and drops it on the
    // source list's row sourceRow (-1: below the rows).
    void dragSelectedSongsToTheSourceList(int sourceRow) {
        // Records the drag's request in place of a real drag, so the text can be dropped by hand
        // below.
        RecordingDragSession session;
        MyTableView* songs = controller->mainList;
        // The drag must start on a selected row, so callers select at least one song beforehand.
        dragSideways(songs, cellCenter(songs, songs->selectedRow(), "name"));
        // A failed ASSERT leaves only this helper; the test is marked as failed but its next lines
        // still run.
        ASSERT_EQ(session.drags.size(), 1u);
        MyTableView* sources = controller->sourceList;
        // A point 5 pixels above the viewport's bottom lies below the rows only while the list is
        // short, as it is with these few playlists.
        const QPoint at = sourceRow >= 0 ? cellCenter(sources, sourceRow, "pname")
                                         : QPoint(40, sources->viewport()->height() - 5);
        ASSERT_TRUE(dropText(sources, session.drags[0].request.text, at));
    }
    std::string playingName() const {
        const SongRef& song = controller->player().song();
        // Empty when paused or stopped as well as with no song, so one comparison checks both the
        // song and that it is playing.
        return controller->player().playing() && song ? song->properties().name : std::string();
    }
    // Takes the same way as the tests that post the notification themselves, alert included; the
    // alert is confirmed unless the test has set another answer.
    void removeSelectedSong() {
        NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    }
    bool inLibrary(const char* name) const {
        for (const auto& song : controller->library().fullArray())
            if (song->properties().name == name)
                return true;
        return false;
    }
    int pnameColumn() const {
        // Looked up by identifier, so the tests do not depend on where the column stands.
        return controller->sourceList->tableModel()->columnIndex(QStringLiteral("pname"));
    }
};

TEST_F(PlaylistEditing, TwoNewPlaylistsAreUntitledAndTheLastIsSelectedAndBeingRenamed) {
    controller->add_list(nullptr);
    controller->add_list(nullptr);
    // Two playlists to begin with and two new ones, at rows 2 and 3.
    ASSERT_EQ(controller->sourceList->numberOfRows(), 4);
    EXPECT_EQ(controller->library().playLists()[2].properties().pname, "untitled playlist");
    EXPECT_EQ(controller->library().playLists()[3].properties().pname, "untitled playlist");
    EXPECT_EQ(controller->sourceList->selectedRows(), QList<int>{3});
    EXPECT_EQ(controller->sourceList->editedRow(), 3);
    EXPECT_EQ(controller->sourceList->editedColumn(), pnameColumn());
    ASSERT_NE(sourceEditor(), nullptr);
    // The whole name is selected, so the typing below replaces it instead of adding to it.
    EXPECT_EQ(sourceEditor()->selectedText(), QStringLiteral("untitled playlist"));
    EXPECT_TRUE(shownNames().isEmpty());

    QTest::keyClicks(sourceEditor(), QStringLiteral("Evening"));
    QTest::keyClick(sourceEditor(), Qt::Key_Return);
    // Lets events still queued by the end of editing be handled before the name is read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->library().playLists()[3].properties().pname, "Evening");
}

TEST_F(PlaylistEditing, ThePlusButtonAndTheMenuItemMakeNewPlaylists) {
    controller->addPlaylistButton->click();
    controller->menu.newPlaylist->trigger();
    // The button and the menu item add one playlist each: 2 + 1 + 1.
    EXPECT_EQ(controller->sourceList->numberOfRows(), 4);
    EXPECT_EQ(controller->sourceList->selectedRow(), 3);
    EXPECT_FALSE(controller->menu.newPlaylist->shortcut().isEmpty());
}

TEST_F(PlaylistEditing, ASecondClickOnTheSelectedPlaylistRenamesIt) {
    MyTableView* sources = controller->sourceList;
    // This click only selects: no editor may open until a click finds the row already selected.
    click(sources, cellCenter(sources, 1, "pname"));
    EXPECT_EQ(sources->selectedRow(), 1);
    EXPECT_EQ(sourceEditor(), nullptr);
    click(sources, cellCenter(sources, 1, "pname"));
    ASSERT_NE(sourceEditor(), nullptr);
    EXPECT_EQ(sourceEditor()->selectedText(), QStringLiteral("Five"));
}

TEST_F(PlaylistEditing, DraggedSongsGoLastIntoThePlaylistUnderThePointerInSongTableOrder) {
    controller->search(nullptr); // the whole library by name; "Library" selected
    ASSERT_EQ(shownNames().mid(0, 3), (QStringList{"Alpha", "Bravo", "Charlie"}));
    // Selected out of order on purpose: the drag must still carry rows 0, 1, 2, which are Alpha,
    // Bravo and Charlie, ids 2, 4 and 6.
    selectSongs({2, 0, 1});
    dragSelectedSongsToTheSourceList(1); // "Five", not selected

    EXPECT_EQ(entries(1), ids({1, 3, 5, 7, 8, 2, 4, 6}));
    EXPECT_EQ(controller->library().playLists()[1].songs(), entries(1));
    EXPECT_EQ(entries(0).size(), 8u);
    // The drop went to row 1 by position, and "Library" stays the selected source.
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    showSource(1);
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Golf", "Foxtrot", "Echo", "Delta", "Alpha",
                                         "Bravo", "Charlie"}));
}

TEST_F(PlaylistEditing, TheLibraryRowTakesNothingAndBelowTheRowsANewPlaylistIsMade) {
    // Ids 3 and 2 as listed, but rows 0 and 6 in the table, so the new playlist below must hold 2
    // before 3.
    selectSongs({6, 0}); // Golf, Alpha
    dragSelectedSongsToTheSourceList(0);
    EXPECT_EQ(entries(0).size(), 8u);
    EXPECT_EQ(controller->library().playLists().size(), 2u);

    dragSelectedSongsToTheSourceList(-1);
    // Still two playlists after the drop on the library's row; only the drop below the rows makes
    // the third, at row 2.
    ASSERT_EQ(controller->library().playLists().size(), 3u);
    EXPECT_EQ(entries(2), ids({2, 3}));
    EXPECT_EQ(controller->sourceList->numberOfRows(), 3);
    showSource(2);
    EXPECT_EQ(shownNames(), (QStringList{"Alpha", "Golf"}));
}

TEST_F(PlaylistEditing, TheRowUnderTheDragIsMarkedAndOnlyRowsThatTakeSongs) {
    MyTableView* sources = controller->sourceList;
    const QString payload = QString::fromStdString(trackItemsToPlist(ids({1})));
    QMimeData data;
    data.setText(payload);
    // Sends the move straight to the viewport and reports whether the table accepted it; the mark
    // itself is read from dropRow().
    const auto moveOver = [&](QPoint at) {
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sources->viewport(), &move);
        return move.isAccepted();
    };
    // A drag enters a widget before it moves over it, so the events are sent in that order.
    QDragEnterEvent enter(cellCenter(sources, 1, "pname"), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(sources->viewport(), &enter);
    EXPECT_TRUE(moveOver(cellCenter(sources, 1, "pname")));
    EXPECT_EQ(sources->dropRow(), 1);
    EXPECT_FALSE(moveOver(cellCenter(sources, 0, "pname"))); // the library
    EXPECT_EQ(sources->dropRow(), -1);
    // Accepted, since a drop there makes a new playlist.
    EXPECT_TRUE(moveOver(QPoint(40, sources->viewport()->height() - 5)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(sources->viewport(), &leave);
    EXPECT_EQ(sources->dropRow(), -1);
}

TEST_F(PlaylistEditing, TheSameSongAddedTwiceIsHeldTwice) {
    controller->add_list(nullptr); // selected, empty
    showSource(0);                 // the library, by name
    selectSongs({0});              // Alpha, first by name
    dragSelectedSongsToTheSourceList(2);
    // The first drop leaves the song table and its selection as they were, so the same song can be
    // dragged again: id 2 goes in twice, with no check for repeats.
    dragSelectedSongsToTheSourceList(2);
    EXPECT_EQ(entries(2), ids({2, 2}));
    showSource(2);
    EXPECT_EQ(shownNames(), (QStringList{"Alpha", "Alpha"}));
}

TEST_F(PlaylistEditing, APlaylistPlaysInItsOwnOrderAndItsHeaderReturnsToIt) {
    showSource(1);
    ASSERT_EQ(shownNames(), (QStringList{"Hotel", "Golf", "Foxtrot", "Echo", "Delta"}));
    EXPECT_EQ(controller->mainList->tableModel()->indicatorImage(QStringLiteral("i")),
              QStringLiteral("NSAscendingSortIndicator"));
    selectSongs({0});
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    EXPECT_EQ(playingName(), "Hotel");
    // Golf follows Hotel only in the playlist's own order: in the library's file Alpha does, and
    // by name Hotel is last.
    QTest::keyClick(controller->mainList, Qt::Key_Right);
    EXPECT_EQ(playingName(), "Golf");

    // Emits the header's own signal for the column, without a mouse press at a computed place.
    const auto header = [&](const char* identifier) {
        const int section =
            controller->mainList->tableModel()->columnIndex(QString::fromLatin1(identifier));
        Q_EMIT controller->mainList->horizontalHeader()->sectionClicked(section);
    };
    header("name");
    // By name the five run Delta, Echo, Foxtrot, Golf, Hotel, and the mark leaves the
    // playlist-order column.
    EXPECT_EQ(shownNames().first(), QStringLiteral("Delta"));
    EXPECT_TRUE(controller->mainList->tableModel()->indicatorImage(QStringLiteral("i")).isEmpty());
    // Clicking this column brings back the stored order, which the sort by name did not touch.
    header("i");
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Golf", "Foxtrot", "Echo", "Delta"}));
    EXPECT_EQ(controller->mainList->tableModel()->indicatorImage(QStringLiteral("i")),
              QStringLiteral("NSAscendingSortIndicator"));
    EXPECT_TRUE(
        controller->mainList->tableModel()->indicatorImage(QStringLiteral("name")).isEmpty());
}

TEST_F(PlaylistEditing, DroppingAPlaylistsSelectedSongsOnItsOwnTableReordersIt) {
    showSource(1);
    selectSongs({3, 4}); // Echo, Delta
    RecordingDragSession session;
    MyTableView* songs = controller->mainList;
    dragSideways(songs, cellCenter(songs, 3, "name"));
    ASSERT_EQ(session.drags.size(), 1u);
    // Dropped on row 1, the two songs go in front of Golf, which stood there: ids 1, 3, 5, 7, 8
    // become 1, 7, 8, 3, 5.
    ASSERT_TRUE(dropText(songs, session.drags[0].request.text, cellCenter(songs, 1, "name")));
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Echo", "Delta", "Golf", "Foxtrot"}));
    EXPECT_EQ(entries(1), ids({1, 7, 8, 3, 5}));
    // The selection goes with the moved songs, from rows 3 and 4 to rows 1 and 2.
    EXPECT_EQ(songs->selectedRows(), (QList<int>{1, 2}));

    controller->searchField->setText(QStringLiteral("o")); // a search is not the playlist's order
    selectSongs({0});
    // The payload is built directly here, without a drag; only the unchanged entries matter, so
    // the result of the drop is not looked at.
    dropText(songs, QString::fromStdString(trackItemsToPlist(controller->getSelectedPaths())),
             cellCenter(songs, 1, "name"));
    EXPECT_EQ(entries(1), ids({1, 7, 8, 3, 5}));
}

TEST_F(PlaylistEditing, SelectedPathsDescribeTheSongTableWhicheverTableAsks) {
    controller->mainList->deselectAll();
    EXPECT_TRUE(controller->getSelectedPaths().empty());
    EXPECT_TRUE(controller->sourceList->getSelectedPaths().empty());
    selectSongs({0, 7}); // Alpha, Hotel
    // Asked of the source list, yet the answer is rows 0 and 7 of the song table, by id 2 and 1.
    EXPECT_EQ(controller->sourceList->getSelectedPaths(), ids({2, 1}));
}

TEST_F(PlaylistEditing, ADragFromTheSourceListCarriesTheSongTableSelection) {
    RecordingDragSession session;
    MyTableView* sources = controller->sourceList;
    controller->mainList->deselectAll();
    dragSideways(sources, cellCenter(sources, 0, "pname"));
    // The source list has a row under the pointer, but with no song selected there is nothing to
    // carry and no drag starts.
    EXPECT_TRUE(session.drags.empty());
    selectSongs({2}); // Charlie
    dragSideways(sources, cellCenter(sources, 0, "pname"));
    ASSERT_EQ(session.drags.size(), 1u);
    // The dragged text reads back as Charlie's id, 6, and says nothing of the source row the drag
    // began on.
    EXPECT_EQ(trackItemsFromPlist(session.drags[0].request.text.toStdString()), ids({6}));
}

TEST_F(PlaylistEditing, TheSongTableRefusesDrops) {
    const QString payload = QString::fromStdString(trackItemsToPlist(ids({1})));
    // The library is shown here, not a playlist in its own order, so there is no order a drop
    // could change.
    EXPECT_FALSE(
        dropText(controller->mainList, payload, cellCenter(controller->mainList, 0, "name")));
    EXPECT_EQ(entries(0).size(), 8u);
}

TEST_F(PlaylistEditing, WithNoPlaylistSelectedADropStillGoesToTheRowUnderIt) {
    // With no row selected, the target can come only from the pointer's position.
    controller->sourceList->deselectAll();
    const QString payload = QString::fromStdString(trackItemsToPlist(ids({2})));
    EXPECT_TRUE(
        dropText(controller->sourceList, payload, cellCenter(controller->sourceList, 1, "pname")));
    EXPECT_EQ(entries(1), ids({1, 3, 5, 7, 8, 2}));
}

TEST_F(PlaylistEditing, ConfirmedRemovalAsksOnceAndTakesTheSongFromEveryList) {
    selectSongs({6}); // Golf
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    // One alert for the removal, although the song is both in "Library" and in "Five".
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    const AlertRequest& alert = dialogs.alerts[0];
    EXPECT_EQ(alert.messageText,
              QStringLiteral("Do you realy want to remove record from the list?"));
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("The record will not be deleted from your hard drive"));
    // Answers are given by button index: 0 is "OK" and 1 is "Cancel", so other tests set {1} to
    // cancel.
    EXPECT_EQ(alert.buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(shownNames(),
              (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Hotel"}));
    EXPECT_EQ(controller->mainList->numberOfRows(), 7);
    showSource(1);
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Foxtrot", "Echo", "Delta"}));
    // Golf has id 3, which drops out of 1, 3, 5, 7, 8.
    EXPECT_EQ(entries(1), ids({1, 5, 7, 8}));

    // The file still holds it; the user's store keeps it out.
    controller->loadLibrary();
    // Loading goes on after loadLibrary() returns, so the lists are read only once it is done.
    waitForLibrary();
    showSource(1);
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Foxtrot", "Echo", "Delta"}));
    EXPECT_EQ(entries(0), ids({1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(entries(1), ids({1, 5, 7, 8}));
}

TEST_F(PlaylistEditing, DeleteAndRemoveWithAPlaylistShownTakeSongsOutOfItAloneUnasked) {
    showSource(1); // Five, in its own order: Hotel Golf Foxtrot Echo Delta
    // Golf and Echo, ids 3 and 7, which leaves 1, 5, 8.
    selectSongs({1, 3});
    controller->mainList->setFocus();
    QTest::keyClick(controller->mainList, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(entries(1), ids({1, 5, 8}));
    EXPECT_EQ(shownNames(), (QStringList{"Hotel", "Foxtrot", "Delta"}));
    // The next song takes the place, so that Delete goes on down the list.
    EXPECT_EQ(controller->mainList->selectedRows(), QList<int>{1});

    // The menu is asked for at row 2, Delta, while row 1 is still selected; Delta is the song that
    // goes, so the menu acts on the row under the pointer.
    const std::unique_ptr<QMenu> menu =
        controller->songMenu(cellCenter(controller->mainList, 2, "name"));
    ASSERT_TRUE(menu);
    // Found by position, so Remove has to stay the menu's last action.
    menu->actions().constLast()->trigger(); // Remove
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(entries(1), ids({1, 5}));
    // Taking songs out of a playlist leaves the library at its full eight.
    EXPECT_EQ(controller->library().fullArray().size(), 8u);
    EXPECT_TRUE(inLibrary("Golf"));

    restart();
    EXPECT_EQ(entries(1), ids({1, 5}));
    EXPECT_EQ(controller->library().fullArray().size(), 8u);
}

TEST_F(PlaylistEditing, DeleteInTheSourceListAsksAndDeletesTheSelectedPlaylist) {
    showSource(1);
    controller->sourceList->setFocus();
    // A single answer: it cancels the first alert, and the second one, with no answer set, is
    // confirmed.
    dialogs.alertAnswers = {1}; // Cancel
    QTest::keyClick(controller->sourceList, Qt::Key_Delete);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].messageText,
              QStringLiteral("Delete the playlist \u201cFive\u201d?"));
    EXPECT_EQ(controller->library().playLists().size(), 2u);

    // The source list still has the focus, so the shared menu item deletes the playlist and not
    // songs.
    controller->menu.deleteSelection->trigger(); // as the key does, where the focus is
    EXPECT_EQ(dialogs.alerts.size(), 2u);
    EXPECT_EQ(controller->library().playLists().size(), 1u);
    EXPECT_EQ(controller->library().fullArray().size(), 8u);

    // The library's own row is never deleted, so nothing is asked.
    QTest::keyClick(controller->sourceList, Qt::Key_Backspace);
    // With "Five" gone the selection is on the library's row; the count of alerts stays at two.
    EXPECT_EQ(dialogs.alerts.size(), 2u);
    EXPECT_EQ(controller->library().playLists().size(), 1u);
}

TEST_F(PlaylistEditing, RemovalUnderASearchTakesTheSongFromTheWholeLibrary) {
    controller->searchField->setText(QStringLiteral("echo"));
    ASSERT_EQ(shownNames(), QStringList{"Echo"});
    selectSongs({0});
    // Under a search no playlist is shown, so the removal asks and works on the library, as the
    // eight songs becoming seven show.
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    EXPECT_TRUE(shownNames().isEmpty());
    // Clearing the field brings the whole library back; without that, an empty result could be
    // just the search's.
    controller->searchField->setText(QString());
    EXPECT_EQ(shownNames().size(), 7);
    EXPECT_FALSE(shownNames().contains(QStringLiteral("Echo")));
}

TEST_F(PlaylistEditing, CancellingOrSelectingNothingChangesNothing) {
    // Meant for the first removal; the second post must not get as far as an alert.
    dialogs.alertAnswers = {1}; // Cancel
    selectSongs({0});
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    EXPECT_EQ(dialogs.alerts.size(), 1u);
    controller->mainList->deselectAll();
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    EXPECT_EQ(dialogs.alerts.size(), 1u); // nothing selected: nothing asked
    EXPECT_EQ(shownNames().size(), 8);
    EXPECT_EQ(controller->library().fullArray().size(), 8u);
}

TEST_F(PlaylistEditing, DeleteAndTheMenuItemRemoveTheSelectedSongsFromTheLibrary) {
    selectSongs({0, 2}); // Alpha, Charlie
    controller->mainList->setFocus();
    QTest::keyClick(controller->mainList, Qt::Key_Delete);
    // Without Alpha and Charlie the names begin Bravo, Delta, so row 0 in the next step is Bravo.
    EXPECT_EQ(shownNames().mid(0, 2), (QStringList{"Bravo", "Delta"}));
    selectSongs({0});
    controller->menu.deleteSelection->trigger();
    EXPECT_EQ(shownNames().first(), QStringLiteral("Delta"));
    // One alert per removal, not per song: two removals took three songs, 8 - 3 = 5.
    EXPECT_EQ(dialogs.alerts.size(), 2u);
    EXPECT_EQ(controller->library().fullArray().size(), 5u);
}

TEST_F(PlaylistEditing, RemovingThePlayingSongStopsItFirstAlsoUnderASearch) {
    selectSongs({2});
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    ASSERT_EQ(playingName(), "Charlie");
    // Keeps a reference of its own, so the record can still be read after it has left the library
    // and the player.
    const SongRef charlie = controller->player().song();
    controller->searchField->setText(QStringLiteral("charlie")); // now row 0; cSR stays 2
    selectSongs({0});
    removeSelectedSong();
    // Neither playing nor paused: stopped, and not merely held.
    EXPECT_FALSE(controller->player().playing());
    EXPECT_FALSE(controller->player().paused());
    EXPECT_TRUE(charlie->properties().i.empty());
    EXPECT_FALSE(inLibrary("Charlie"));
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(PlaylistEditing, RemovingAnotherSongKeepsThePlayingOneAlsoAtItsOldRow) {
    // Row 2 by name is Charlie, which is then paused, so the player has a song without sound
    // running on.
    selectSongs({2});
    QTest::keyClick(controller->mainList, Qt::Key_Return);
    QTest::keyClick(controller->mainList, Qt::Key_Space); // paused
    ASSERT_EQ(controller->player().cSR(), 2);
    // Descending order puts Foxtrot on row 2, where Charlie was when it started. Removing that row
    // must be judged by the song, not by the remembered row number, or Charlie would be stopped.
    controller->sortWithDescriptor({"name", false}); // Hotel, Golf, Foxtrot, ...
    ASSERT_EQ(shownNames().at(2), QStringLiteral("Foxtrot"));
    selectSongs({2});
    removeSelectedSong();
    EXPECT_TRUE(controller->player().paused());
    EXPECT_EQ(controller->player().song()->properties().name, "Charlie");
    EXPECT_EQ(controller->player().song()->properties().i.name, "VolumeLow");
    EXPECT_FALSE(inLibrary("Foxtrot"));
}

TEST_F(PlaylistEditing, EachKeyReachesItsHandlerFromEitherTable) {
    // One answer for two passes: only Backspace in the song table asks, so the pass over the
    // source list needs none.
    dialogs.alertAnswers = {1}; // Cancel the removal
    for (MyTableView* table : {controller->mainList, controller->sourceList}) {
        SCOPED_TRACE(table->objectName().toStdString());
        table->setFocus();
        // Both passes begin from a stopped player, so Return has to start the song itself.
        controller->player().stopAndStayStopped();
        selectSongs({1});
        // Return plays the song table's selected row, 1, even when the source list has the focus;
        // Right and Left then step to row 2 and back.
        QTest::keyClick(table, Qt::Key_Return);
        EXPECT_EQ(playingName(), "Bravo");
        QTest::keyClick(table, Qt::Key_Right);
        EXPECT_EQ(playingName(), "Charlie");
        QTest::keyClick(table, Qt::Key_Left);
        EXPECT_EQ(playingName(), "Bravo");
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_TRUE(controller->player().paused());
        // The second Space resumes the paused song instead of starting another.
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_EQ(playingName(), "Bravo");
        QTest::keyClick(table, Qt::Key_Backspace);
    }
    // Delete in the source list acts on "Library", which is never deleted: nothing is asked.
    EXPECT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(controller->sourceList->selectedRow(), 0); // the keys left the playlists alone
    EXPECT_EQ(shownNames().size(), 8);
}

// The gestures of the end-to-end check, by keyboard alone: the playlist made and named and the
// song removed from the Library are both there after a restart. Up, not Home, goes back to
// "Library": Home moves within the selected row only, so a removal after it finds the new
// playlist shown, empty, and removes nothing.
TEST_F(PlaylistEditing, APlaylistMadeAndASongRemovedByKeysSurviveARestart) {
    // The shortcut goes to the main window, and the new playlist opens for naming just as with the
    // button.
    QTest::keyClick(controller->mainWindow, Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(sourceEditor(), nullptr);
    QTest::keyClicks(sourceEditor(), QStringLiteral("Linux Mix"));
    QTest::keyClick(sourceEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The new playlist follows "Library" and "Five", so it is at row 2.
    ASSERT_EQ(controller->sourceList->selectedRow(), 2);

    QTest::keyClick(controller->sourceList, Qt::Key_Home);
    EXPECT_EQ(controller->sourceList->selectedRow(), 2);
    QTest::keyClick(controller->sourceList, Qt::Key_Up);
    ASSERT_EQ(controller->sourceList->selectedRow(), 1);
    // The second step up reaches row 0, and eight shown songs prove that the library is what the
    // coming Delete acts on.
    QTest::keyClick(controller->sourceList, Qt::Key_Up);
    ASSERT_EQ(shownNames().size(), 8);
    controller->mainList->setFocus();
    QTest::keyClick(controller->mainList, Qt::Key_Down);
    // Which row Down lands on is left open, so the test asks for it and takes the name from there.
    const int row = controller->mainList->selectedRow();
    ASSERT_GE(row, 0);
    // Read before the removal, since afterwards the same row holds another song.
    const std::string removed = shownNames()[row].toStdString();
    QTest::keyClick(controller->mainList, Qt::Key_Delete); // the alert answers "OK"
    ASSERT_FALSE(inLibrary(removed.c_str()));

    restart();
    QStringList names;
    for (const auto& list : controller->library().playLists())
        names << QString::fromStdString(list.properties().pname);
    // Names and order both have to survive; the new name was typed, so its commit is checked along
    // with the playlist.
    EXPECT_EQ(names, (QStringList{"Library", "Five", "Linux Mix"}));
    EXPECT_FALSE(inLibrary(removed.c_str()));
    EXPECT_EQ(controller->library().fullArray().size(), 7u);
}

} // namespace quavera::test
