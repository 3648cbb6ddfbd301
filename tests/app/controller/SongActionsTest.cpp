/*
 * Works a running controller with mouse clicks, key presses and menu actions, then reads the
 * result from the library, the table model and the status line. The fixture gives each test a new
 * library of four songs, a shown and active window, and a checker attached to the song table's
 * model. Rows follow the sort by name, so Alpha, Bravo, Charlie and Delta are rows 0 to 3, while
 * their ids are 2, 4, 3 and 1. Tests pick songs by row but compare playlist entries by id, so both
 * orders matter when the songs change.
 */
#include "app/ui/MyTableView.h"
#include "app/ui/MyWindow.h"
#include "app/ui/TableModel.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TableGestures.h"
#include "tests/support/TrackItemList.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>

namespace quavera::test {

namespace {

// The id varies the values that tests look up: odd ids are Jazz and even ones Rock, and the play
// count is 1200 plus the id, so id 2 has 1202, long enough to show digit grouping. The date is
// exactly 1000000000 seconds after the epoch, the number the header menu test builds its expected
// text from.
std::string song(int id, const char* name, std::int64_t ms, std::int64_t bytes,
                 const std::string& location) {
    return track(id, name, "Artist", location) + kv("Total Time", integer(ms)) +
           kv("Size", integer(bytes)) + kv("Genre", str(id % 2 ? "Jazz" : "Rock")) +
           kv("Year", integer(2009)) + kv("Play Count", integer(1200 + id)) +
           kv("Date Added", "<date>2001-09-09T01:46:40Z</date>");
}

// Separators become "-", so comparing with a list of titles also checks where the separators
// stand.
QStringList titles(const QMenu* menu) {
    QStringList out;
    for (const QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// The text must match exactly, ellipsis included. Callers use the result at once, so a renamed
// menu entry has to be renamed in the tests too.
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// Four songs of a minute and a megabyte each, their files present; "Library" and "Road".
class SongActions : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // In place before the launch below, so that whatever the launch runs finds it in the
        // environment.
        qputenv("QUAVERA_AUDIO", "null");
        LibraryXml xml;
        const char* names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
        for (int id = 1; id <= 4; ++id) {
            const QString path = dir.filePath(QString::fromLatin1(names[id - 1]) + ".mp3");
            // Opening for writing creates the file, and the temporary closes it again at once. It
            // stays empty: the megabyte that the status line sums comes from the library's Size
            // key, not from the disk.
            QFile(path).open(QIODevice::WriteOnly);
            xml.addTrack(
                song(id, names[id - 1], 60000, 1024 * 1024, "file://" + path.toStdString()));
        }
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
        xml.addPlaylist(playlist("Road", {4}));
        launchWithLibrary(xml.str());
        controller->mainWindow->show();
        controller->mainWindow->activateWindow();
        // Shortcuts and focus work only in an active window, so the tests must not begin before
        // this. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->mainWindow));
        // Checks the model's signals and indexes while a test runs; in Fatal mode a breach ends
        // the program. It needs the model, so it comes after the launch.
        tester = std::make_unique<QAbstractItemModelTester>(
            controller->mainList->tableModel(),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // Let go before the base class tears down, while the model it watches still exists.
        tester.reset();
        ControllerFixture::TearDown();
    }
    // Uses the table row as an index into records(), so it holds as long as both have the same
    // order. Stars are stored as 20 points each.
    int rating(int row) const {
        return controller->library()
            .records()[static_cast<size_t>(row)]
            ->properties()
            .rating.intValue();
    }
    // Clears the old selection first, because selectRow with true adds to what is selected.
    void selectSongs(std::initializer_list<int> rows) {
        controller->mainList->deselectAll();
        for (int row : rows)
            controller->mainList->selectRow(row, true);
    }
    // The x of the middle of star n (1 to 5) in the rating cell of a row.
    QPoint star(int row, int n) const {
        // The height comes from the cell's centre, the x from its left edge below.
        const QPoint cell = cellCenter(controller->mainList, row, "rating");
        const int left =
            controller->mainList
                ->visualRect(controller->mainList->tableModel()->index(
                    row, controller->mainList->tableModel()->columnIndex(QStringLiteral("rating"))))
                .left();
        // Stars are 15 pixels apart and 7 more reach the middle of one: star 1 is at left + 12,
        // star 3 at left + 42, star 5 at left + 72. A change to how the cell is painted must be
        // followed here.
        return {left + 4 + 1 + 15 * (n - 1) + 7, cell.y()};
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The order 3, 5, 1 covers raising and lowering a rating that is already there: 60, then 100, then
// 20.
TEST_F(SongActions, AClickOnTheStarsRatesAndLeftOfTheFirstClears) {
    MyTableView* songs = controller->mainList;
    for (int n : {3, 5, 1}) {
        click(songs, star(1, n));
        EXPECT_EQ(rating(1), 20 * n) << n << " stars";
    }
    const QModelIndex cell =
        songs->tableModel()->index(1, songs->tableModel()->columnIndex(QStringLiteral("rating")));
    // One pixel into the cell is still left of the first star, which starts at left + 5, so the
    // click takes the rating from 20 to 0.
    click(songs, QPoint(songs->visualRect(cell).left() + 1, star(1, 1).y()));
    EXPECT_EQ(rating(1), 0);
    // Turns the event loop for a moment, so that what the clicks left queued is done before
    // another row is clicked.
    QTest::qWait(50);
    const QPoint center = star(2, 4);
    click(songs, center);
    EXPECT_EQ(rating(2), 80);
    QPixmap stars =
        songs->tableModel()->index(2, cell.column()).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(stars.isNull());
}

// Rows 0 and 2 are selected with row 1 between them, which must keep its 0: the rating goes to the
// selected rows, not to a range.
TEST_F(SongActions, CtrlDigitsAndTheRatingMenuRateTheSelection) {
    selectSongs({0, 2});
    controller->mainList->setFocus();
    // The key goes to the window and not to the table, so it is the shortcut that is tested. Digit
    // 4 means four stars, 80 points.
    QTest::keyClick(controller->mainWindow, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(rating(0), 80);
    EXPECT_EQ(rating(2), 80);
    EXPECT_EQ(rating(1), 0);
    QTest::keyClick(controller->mainWindow, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(rating(0), 0);
    // The index in menu.rate is the number of stars, so entry 2 gives 40.
    controller->menu.rate[2]->trigger();
    EXPECT_EQ(rating(2), 40);
}

TEST_F(SongActions, TheStatusLineSumsTheListAndAMultipleSelection) {
    // The missing songs are counted on a worker after the load; the sums come once it is done.
    QTest::qWaitFor(
        [&] { return !controller->statusLine->text().contains(QStringLiteral("checking")); });
    // Four times 60000 ms are 4 minutes, and four times 1024 * 1024 bytes are 4.0 MB, so a
    // megabyte here is 1024 squared.
    EXPECT_EQ(controller->statusLine->text(), QStringLiteral("4 songs, 4 minutes, 4.0 MB"));
    // Written once the event loop turns, however many changes asked for it.
    const auto statusBecomes = [&](const char* text) {
        // Polls until the text matches or the wait times out; on a failure the message shows the
        // text that stood there instead.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return controller->statusLine->text() == QLatin1String(text);
        })) << controller->statusLine->text().toStdString();
    };
    // One selected song leaves the sums of the whole list; only from two on does the selection get
    // its own part.
    selectSongs({1});
    statusBecomes("4 songs, 4 minutes, 4.0 MB");
    selectSongs({1, 3});
    statusBecomes("2 songs, 2 minutes, 2.0 MB selected of 4 songs, 4 minutes, 4.0 MB");
    // "Road" holds just Bravo, which also checks the singular forms "song" and "minute".
    controller->sourceList->selectRow(1, false);
    statusBecomes("1 song, 1 minute, 1.0 MB");
}

TEST_F(SongActions, TheSongMenuAddsToPlaylistsRatesAndMakesANewPlaylist) {
    const std::unique_ptr<QMenu> onAnother =
        controller->songMenu(cellCenter(controller->mainList, 3, "name"));
    EXPECT_EQ(controller->mainList->selectedRows(), QList<int>{3}); // a click outside selects
    // A point near the bottom of the viewport lies under the last row, and there the result is
    // null instead of a menu.
    EXPECT_FALSE(controller->songMenu(QPoint(5, controller->mainList->viewport()->height() - 2)));

    selectSongs({0, 1}); // Alpha, Bravo
    const std::unique_ptr<QMenu> menu =
        controller->songMenu(cellCenter(controller->mainList, 1, "name"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(menu.get()),
              (QStringList{"Play", "Play Next", "Play Later", "Add to Playlist", "Rating",
                           "Show in Files", "Get Info", "-", "Remove"}));
    EXPECT_EQ(controller->mainList->selectedRows(), (QList<int>{0, 1})); // kept
    QMenu* add = actionNamed(menu.get(), QStringLiteral("Add to Playlist"))->menu();
    // The master playlist "Library" is not offered as a target.
    EXPECT_EQ(titles(add), (QStringList{"Road", "-", "New Playlist from Selection"}));
    actionNamed(add, QStringLiteral("Road"))->trigger();
    // "Road" held id 4. Alpha (2) and Bravo (4) are appended in table order, and Bravo may be in
    // the list twice.
    EXPECT_EQ(controller->library().playLists()[1].properties().entries, ids({4, 2, 4}));
    actionNamed(add, QStringLiteral("New Playlist from Selection"))->trigger();
    ASSERT_EQ(controller->library().playLists().size(), 3u);
    // The new playlist comes after "Library" and "Road", hence index 2 both here and for the row
    // being edited.
    EXPECT_EQ(controller->library().playLists()[2].properties().entries, ids({2, 4}));
    EXPECT_EQ(controller->sourceList->editedRow(), 2); // named at once
}

TEST_F(SongActions, ThePlaylistMenuRenamesAndDeletesAfterAskingButNeverTheLibrary) {
    MyTableView* sources = controller->sourceList;
    // Row 0 is the library itself, so its menu has no entry to rename or delete it.
    EXPECT_EQ(titles(controller->sourceMenu(cellCenter(sources, 0, "pname")).get()),
              (QStringList{"New Playlist", "New Smart Playlist…"}));
    const std::unique_ptr<QMenu> menu = controller->sourceMenu(cellCenter(sources, 1, "pname"));
    EXPECT_EQ(titles(menu.get()), (QStringList{"Rename", "Delete Playlist", "-", "New Playlist",
                                               "New Smart Playlist…"}));
    actionNamed(menu.get(), QStringLiteral("Rename"))->trigger();
    EXPECT_EQ(sources->editedRow(), 1);

    // Each answer is the index of the button the faked alert returns: 1 keeps the playlist, 0
    // deletes it.
    dialogs.alertAnswers = {1}; // Cancel
    actionNamed(menu.get(), QStringLiteral("Delete Playlist"))->trigger();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_TRUE(dialogs.alerts[0].messageText.contains(QStringLiteral("Road")));
    EXPECT_EQ(controller->library().playLists().size(), 2u);
    dialogs.alertAnswers = {0};
    // The same menu is used again, since the cancelled attempt left row 1 as it was.
    actionNamed(menu.get(), QStringLiteral("Delete Playlist"))->trigger();
    EXPECT_EQ(controller->library().playLists().size(), 1u);
    EXPECT_EQ(sources->numberOfRows(), 1);
}

TEST_F(SongActions, TheHeaderMenuShowsAndHidesColumnsOfTheLibrarysKeys) {
    const std::unique_ptr<QMenu> menu = controller->headerMenu();
    const QStringList all = titles(menu.get());
    for (const char* title :
         {"Genre", "Year", "Track", "Disc", "Composer", "Album Artist", "Kind", "Bit Rate",
          "Sample Rate", "Plays", "Last Played", "Date Added", "Comments", "Artist", "Rating"})
        EXPECT_TRUE(all.contains(QLatin1String(title))) << title;
    TableModel* model = controller->mainList->tableModel();
    QAction* genre = actionNamed(menu.get(), QStringLiteral("Genre"));
    EXPECT_FALSE(genre->isChecked());
    // Triggering the entry adds the column to the model. While a column is hidden, columnIndex
    // gives a negative number.
    genre->trigger();
    const int column = model->columnIndex(QStringLiteral("Genre"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(model->index(0, column).data().toString(), QStringLiteral("Rock")); // Alpha, id 2
    // A year is not an amount; a play count is, in a language that groups digits.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The menu is built anew for each toggle. The temporary lives until the end of the statement,
    // so the action is still valid when triggered.
    actionNamed(controller->headerMenu().get(), QStringLiteral("Year"))->trigger();
    EXPECT_EQ(model->index(0, model->columnIndex(QStringLiteral("Year"))).data().toString(),
              QStringLiteral("2009"));
    actionNamed(controller->headerMenu().get(), QStringLiteral("Plays"))->trigger();
    // The menu says "Plays" but the column's key is "Play Count". Alpha has id 2, so 1200 + 2 is
    // shown as 1,202.
    EXPECT_EQ(model->index(0, model->columnIndex(QStringLiteral("Play Count"))).data().toString(),
              QStringLiteral("1,202"));
    // Sorted by it, a short title and its sort arrow both fit.
    const int plays = model->columnIndex(QStringLiteral("Play Count"));
    QHeaderView* header = controller->mainList->horizontalHeader();
    // Five pixels into the section and halfway down is a click on the title, which sorts by that
    // column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(plays) + 5, header->height() / 2));
    ASSERT_FALSE(model->headerData(plays, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_GE(controller->mainList->columnWidth(plays), header->sectionSizeHint(plays));
    // The default locale belongs to the whole process, so it is put back before the date is
    // compared and before other tests run.
    QLocale::setDefault(before);
    actionNamed(controller->headerMenu().get(), QStringLiteral("Date Added"))->trigger();
    const int added = model->columnIndex(QStringLiteral("Date Added"));
    ASSERT_GE(added, 0);
    // Built from local time and the current locale, so the test holds in any time zone. The four
    // songs share the date, so the sort by plays does not matter for row 0.
    const QString expected = QLocale().toString(
        QDateTime::fromSecsSinceEpoch(1000000000).toLocalTime(), QLocale::ShortFormat);
    EXPECT_EQ(model->index(0, added).data().toString(), expected);
    actionNamed(controller->headerMenu().get(), QStringLiteral("Genre"))->trigger();
    // A second trigger of the same entry hides the column again.
    EXPECT_LT(model->columnIndex(QStringLiteral("Genre")), 0);
    actionNamed(controller->headerMenu().get(), QStringLiteral("Rating"))->trigger();
    EXPECT_FALSE(controller->ratingMI->isChecked()); // the View menu's mark follows
}

TEST_F(SongActions, TabGoesFromSourceListToSearchFieldToSongTable) {
    controller->sourceList->setFocus();
    QTest::keyClick(controller->sourceList, Qt::Key_Tab);
    EXPECT_TRUE(controller->searchField->hasFocus());
    QTest::keyClick(controller->searchField, Qt::Key_Tab);
    EXPECT_TRUE(controller->mainList->hasFocus());
    // Tab moved the focus without moving the selection in the source list.
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
}

TEST_F(SongActions, TypingInTheSongTableFindsByTheSortedColumn) {
    controller->mainList->setFocus();
    // The letters arrive as two key events. Only Charlie starts with them, and it is row 2 while
    // the table is sorted by name.
    QTest::keyClicks(controller->mainList, QStringLiteral("ch"));
    EXPECT_EQ(controller->mainList->selectedRows(), QList<int>{2}); // Charlie, by name
}

} // namespace quavera::test
