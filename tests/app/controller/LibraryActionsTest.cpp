/*
 * Runs the main window on small library files and checks what the song table and source list show
 * after loading, choosing a source, sorting, searching and editing. Tests act through the widgets
 * or the controller and then read the library's records, whose order is the order of the table's
 * rows. Selection, sort and search text are shared state, so several tests change one and check
 * that the others hold. Loading runs in the background: a test that starts a load itself has to
 * wait for it before it looks at the songs.
 */
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace quavera::test {

namespace {

// Every song lasts 65000 ms, which is shown as 1:05 and makes a sort by time a tie throughout.
std::string ratedTrack(int id, std::string_view name, std::string_view artist,
                       std::string_view location, int rating) {
    return track(id, name, artist, location) + kv("Rating", integer(rating)) +
           kv("Total Time", integer(65000));
}

} // namespace

class LibraryActions : public ControllerFixture {
protected:
    // Three songs whose orders by name, artist and rating can be told apart from file order. The
    // artists mix upper and lower case, one folder has an escaped space, and the playlist "Mix"
    // holds cherry twice.
    void launch() {
        launchWithLibrary(
            LibraryXml()
                .addTrack(
                    ratedTrack(1, "banana", "Zed", "file://localhost/music/Folder%20One/b.mp3", 60))
                .addTrack(
                    ratedTrack(2, "Apple", "alpha", "file://localhost/music/Other/a.flac", 100))
                .addTrack(ratedTrack(3, "cherry", "Beta", "file://localhost/music/Other/c.wav", 0))
                .addPlaylist(masterPlaylist("Library", {1, 2, 3}))
                .addPlaylist(playlist("Mix", {3, 3, 1}))
                .str());
    }
    QStringList shownNames() const {
        QStringList names;
        for (const auto& song : controller->library().records())
            names << QString::fromStdString(song->properties().name);
        return names;
    }
    // Table rows index straight into records(), so this holds only while the two are in step. The
    // names come in the order selectedRows() gives.
    QStringList selectedNames() const {
        QStringList names;
        for (const int row : controller->mainList->selectedRows())
            names << QString::fromStdString(
                controller->library().records()[static_cast<std::size_t>(row)]->properties().name);
        return names;
    }
    // "column=indicator" for every column that shows one.
    QStringList sortIndicators() const {
        QStringList shown;
        for (const auto& column : controller->mainList->tableModel()->tableColumns())
            if (!indicator(column->identifier).isEmpty())
                shown << column->identifier + "=" + indicator(column->identifier);
        return shown;
    }
    // Emits the header's own signal, so the column need not be in sight. The identifier is turned
    // into an index because the signal carries the column's position.
    void clickHeader(const char* identifier) {
        const int column =
            controller->mainList->tableModel()->columnIndex(QLatin1String(identifier));
        Q_EMIT controller->mainList->horizontalHeader()->sectionClicked(column);
    }
    // Writes a library file next to the launched one and loads it, without waiting.
    void startLoading(const std::string& name, const std::string& bytes) {
        QFile file(dir.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closed before the load starts, so that the reader finds all the bytes on disk.
        file.close();
        controller->libPath->setText(file.fileName());
        controller->loadLibrary();
    }
    QString indicator(const QString& identifier) const {
        return controller->mainList->tableModel()->indicatorImage(identifier);
    }
};

TEST_F(LibraryActions, LaunchLoadsTheLibrarySelectsTheFirstRowAndShowsItByName) {
    launch();
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "banana", "cherry"}));
    EXPECT_EQ(indicator("name"), QStringLiteral("NSAscendingSortIndicator"));
    EXPECT_TRUE(controller->playButton->isEnabled());
    EXPECT_TRUE(controller->playButtonM->isEnabled());
    EXPECT_EQ(controller->mainList->numberOfRows(), 3);
}

// Row 0 is selected before and after, so the row number alone gives no sign of change. The table
// has to be filled again because the library under it is new.
TEST_F(LibraryActions, LoadingAnotherLibraryShowsItsSongsEvenWithTheFirstRowSelected) {
    launch();
    QFile other(dir.filePath(QStringLiteral("Other.xml")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray::fromStdString(
        LibraryXml()
            .addTrack(ratedTrack(7, "Durian", "Gamma", "file://localhost/music/d.mp3", 20))
            .addPlaylist(masterPlaylist("Other Library", {7}))
            .str()));
    other.close();
    dialogs.openAnswers.push_back(QStringList{other.fileName()});
    controller->changeLabraryPath(nullptr);
    waitForLibrary();
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(shownNames(), QStringList{"Durian"});
}

TEST_F(LibraryActions, NoLibraryFileGivesQuaverasOwnEmptyLibraryAndEnabledButtons) {
    // The path names a file that does not exist. That is no error: no alert comes up, and a
    // library with one empty "Library" row stands in.
    defaults->setObjectForKey(dir.filePath(QStringLiteral("none.xml")),
                              QStringLiteral("QuaveraLibraryPath"));
    start();
    finishLaunching();
    EXPECT_TRUE(dialogs.alerts.empty());
    ASSERT_EQ(controller->sourceList->numberOfRows(), 1);
    EXPECT_EQ(controller->library().playLists()[0].properties().pname, "Library");
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_TRUE(controller->library().records().empty());
    EXPECT_TRUE(controller->playButton->isEnabled());
}

TEST_F(LibraryActions, PlaylistRowsShowTheirSongsAndSongSelectionNeverRebuilds) {
    launch();
    controller->sourceList->selectRow(1, false);
    // A playlist keeps the order and the repeats of its file: 3, 3, 1.
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "cherry", "banana"})); // its own order
    controller->search(nullptr); // no text: the playlist as it was
    // Choosing a song must not be taken for choosing a source, which would fill the table anew.
    controller->mainList->selectRow(1, false);
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "cherry", "banana"}));
}

TEST_F(LibraryActions, CellsShowStarsFileNamesAndFormattedNumbers) {
    launch(); // Apple, banana, cherry
    const auto* model = controller->mainList->tableModel();
    const int rating = model->columnIndex(QStringLiteral("rating"));
    const int fpath = model->columnIndex(QStringLiteral("fpath"));
    const int time = model->columnIndex(QStringLiteral("time"));
    // Apple has a rating of 100 and gets a star picture; cherry has 0 and gets none.
    EXPECT_FALSE(model->index(0, rating).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(model->index(2, rating).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // The cell shows the last part of the path only.
    EXPECT_EQ(model->index(0, fpath).data().toString(), QStringLiteral("a.flac"));
    EXPECT_EQ(model->index(0, time).data().toString(), QStringLiteral("1:05"));
}

TEST_F(LibraryActions, HeaderClicksAlternateAndMoveTheIndicatorAndHighlight) {
    launch();
    clickHeader("artist");
    // Upper and lower case sort alike. By character code "alpha" would come last, after "Beta" and
    // "Zed".
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "cherry", "banana"})); // alpha, Beta, Zed
    EXPECT_EQ(indicator("artist"), QStringLiteral("NSAscendingSortIndicator"));
    EXPECT_TRUE(indicator("name").isEmpty());
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(),
              QStringLiteral("artist"));
    clickHeader("artist");
    EXPECT_EQ(shownNames(), (QStringList{"banana", "cherry", "Apple"}));
    EXPECT_EQ(indicator("artist"), QStringLiteral("NSDescendingSortIndicator"));
    // A first click on the rating puts the highest on top, unlike the first click on the artist,
    // which sorts upwards.
    clickHeader("rating");
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "banana", "cherry"})); // 100, 60, 0
}

TEST_F(LibraryActions, HeaderClicksOnTheSourceListChangeNothing) {
    launch();
    const QStringList before = shownNames();
    // The source list has a header too, and a click on it must not reach the sorting of the song
    // table.
    Q_EMIT controller->sourceList->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(shownNames(), before);
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(), QStringLiteral("name"));
}

TEST_F(LibraryActions, SearchFieldFindsSongsByTheirFolders) {
    launch();
    // Setting the text is enough to start the search. It matches the unescaped folder name,
    // "Folder One", without regard to case.
    controller->searchField->setText(QStringLiteral("folder one"));
    EXPECT_EQ(shownNames(), QStringList{"banana"});
}

TEST_F(LibraryActions, SearchNarrowsTheShownSourceWhicheverIsChosenUntilCleared) {
    launch();
    controller->sourceList->selectRow(1, false); // Mix: cherry, cherry, banana
    controller->searchField->setText(QStringLiteral("APPLE"));
    EXPECT_TRUE(shownNames().isEmpty()); // Apple is in the library, not in Mix
    // Of the names, artists and paths in Mix only banana's has "an", and it is in the list once.
    controller->searchField->setText(QStringLiteral("an"));
    EXPECT_EQ(shownNames(), QStringList{"banana"});
    // The search text outlives the change of source and is applied to the new one at once.
    controller->sourceList->selectRow(0, false);
    EXPECT_EQ(shownNames(), QStringList{"banana"});
    controller->sourceList->selectRow(1, false);
    controller->searchField->setText(QString());
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "cherry", "banana"}));
    EXPECT_EQ(controller->mainList->numberOfRows(), 3);
}

TEST_F(LibraryActions, SearchResultsComeInTheCurrentSortUnderOneIndicator) {
    launch();
    // With all times equal the sort must leave the songs in the order they had. The two artist
    // clicks after it give the descending order.
    clickHeader("time"); // every song lasts 65 s: the order stays
    clickHeader("artist");
    clickHeader("artist");
    // The letter "a" occurs in all three songs, so nothing is filtered out and only the order is
    // under test.
    controller->searchField->setText(QStringLiteral("a"));
    EXPECT_EQ(shownNames(), (QStringList{"banana", "cherry", "Apple"})); // Zed, Beta, alpha
    controller->searchField->setText(QString());
    EXPECT_EQ(shownNames(), (QStringList{"banana", "cherry", "Apple"}));
    EXPECT_EQ(sortIndicators(), (QStringList{"artist=NSDescendingSortIndicator"}));
    // A playlist is sorted by its own position column, so the indicator and highlight move to "i"
    // and the artist column loses both.
    controller->sourceList->selectRow(1, false); // a playlist, in its own order
    EXPECT_EQ(sortIndicators(), (QStringList{"i=NSAscendingSortIndicator"}));
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(), QStringLiteral("i"));
}

TEST_F(LibraryActions, TheSelectionFollowsTheSongs) {
    launch(); // Apple, banana, cherry
    controller->mainList->selectRow(0, false);
    // Added to the selection, banana becomes the latest row chosen, and selectedRow() reports that
    // one, not the topmost.
    controller->mainList->selectRow(1, true); // Apple and banana, banana last
    clickHeader("artist");                    // Apple (alpha), cherry (Beta), banana (Zed)
    EXPECT_EQ(selectedNames(), (QStringList{"Apple", "banana"}));
    // After the sort banana is in row 2, and the current row has gone there with it.
    EXPECT_EQ(controller->mainList->selectedRow(), 2);
    controller->searchField->setText(QStringLiteral("folder one")); // banana alone
    EXPECT_EQ(selectedNames(), QStringList{"banana"});
    EXPECT_EQ(controller->mainList->selectedRow(), 0);
    // Apple left the selection when the search hid it, and it does not return when the search is
    // cleared.
    controller->searchField->setText(QString());
    EXPECT_EQ(selectedNames(), QStringList{"banana"});
    EXPECT_EQ(controller->mainList->selectedRow(), 2);
    controller->mainList->selectRow(1, false);   // cherry
    controller->sourceList->selectRow(1, false); // Mix, its own order
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "cherry", "banana"}));
    // Cherry is in Mix twice, in rows 0 and 1. Just the first is selected, so one chosen song does
    // not become two.
    EXPECT_EQ(controller->mainList->selectedRows(), QList<int>{0});
    controller->sourceList->selectRow(0, false); // back in the artist sort it was left in
    EXPECT_EQ(selectedNames(), QStringList{"cherry"});
    // The library still has its artist order of Apple, cherry, banana, so cherry is in row 1.
    EXPECT_EQ(controller->mainList->selectedRow(), 1);
}

TEST_F(LibraryActions, EditingAPlaylistNameStoresItAtOnce) {
    launch();
    auto* model = controller->sourceList->tableModel();
    const int pname = model->columnIndex(QStringLiteral("pname"));
    // Row 1 is Mix, below the library's own row. setData() must accept the edit, and the library
    // has the new name when it returns.
    ASSERT_TRUE(model->setData(model->index(1, pname), QStringLiteral("Renamed"), Qt::EditRole));
    EXPECT_EQ(controller->library().playLists()[1].properties().pname, "Renamed");
    EXPECT_EQ(model->index(1, pname).data().toString(), QStringLiteral("Renamed"));
}

// One kind of file that gives no songs. The name becomes the end of the test's name, so it may
// hold letters, digits and underscores only.
struct UnusableLibrary {
    const char* name;
    std::string bytes; // empty: no file is written
};

class LibraryReplacedByNothing : public LibraryActions,
                                 public ::testing::WithParamInterface<UnusableLibrary> {};

// A full library is loaded first, so that rows left over from it would show. The load that follows
// must replace it even though it brings nothing.
TEST_P(LibraryReplacedByNothing, EmptiesTheSongTableAndLeavesNothingToPlay) {
    launch();
    ASSERT_EQ(controller->mainList->numberOfRows(), 3);
    const UnusableLibrary& unusable = GetParam();
    if (unusable.bytes.empty()) {
        controller->libPath->setText(dir.filePath(QStringLiteral("none.xml")));
        controller->loadLibrary();
    } else {
        startLoading("Unusable.xml", unusable.bytes);
    }
    waitForLibrary();
    // With no file, the library is Quavera's own, still empty: its library row alone.
    EXPECT_EQ(controller->sourceList->numberOfRows(), unusable.bytes.empty() ? 1 : 0);
    EXPECT_TRUE(controller->library().records().empty());
    EXPECT_EQ(controller->mainList->numberOfRows(), 0);
    // With no songs left, the play command must not start one from the library that has gone.
    controller->play_pause(nullptr);
    EXPECT_FALSE(controller->player().song());
}

// Half the text ends before the closing tags, so it begins like a proper library and then breaks
// off.
std::string truncatedLibrary() {
    const std::string whole =
        LibraryXml()
            .addTrack(track(9, "Fig", "Delta", "file://localhost/music/f.mp3"))
            .addPlaylist(masterPlaylist("Library", {9}))
            .str();
    return whole.substr(0, whole.size() / 2);
}

// The cases fail at different depths: no file, XML that breaks off, well-formed XML with an
// element no property list has, and a proper property list whose root is an array.
INSTANTIATE_TEST_SUITE_P(
    Files, LibraryReplacedByNothing,
    ::testing::Values(
        UnusableLibrary{"Missing", ""}, UnusableLibrary{"Truncated", truncatedLibrary()},
        UnusableLibrary{"Malformed", "<?xml version=\"1.0\"?><plist><dict><key>Tracks</key>"
                                     "<oops/></dict></plist>"},
        UnusableLibrary{"NotADictionary",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"}),
    [](const ::testing::TestParamInfo<UnusableLibrary>& info) { return info.param.name; });

TEST_F(LibraryActions, TheWindowWaitsForNothingWhileTheLibraryLoads) {
    defaults->setObjectForKey(libraryPath(), QStringLiteral("QuaveraLibraryPath"));
    QFile file(libraryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        LibraryXml()
            .addTrack(ratedTrack(1, "banana", "Zed", "file://localhost/music/b.mp3", 60))
            .addPlaylist(masterPlaylist("Library", {1}))
            .str()));
    file.close();
    start();
    // Posted directly so that the state in the middle of the load can be looked at. The checks up
    // to waitForLibrary() must run without the event loop, or the load could finish under them.
    NotificationCenter::defaultCenter().post(
        notifications::NSApplicationWillFinishLaunchingNotification);
    // Launching returned before the file was read: nothing has changed hands yet.
    EXPECT_TRUE(controller->isLoadingLibrary());
    EXPECT_EQ(controller->sourceList->numberOfRows(), 0);
    EXPECT_EQ(qobject_cast<QLabel*>(controller->screenLogo)->text(), QStringLiteral("Loading…"));
    waitForLibrary();
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(shownNames(), QStringList{"banana"});
    EXPECT_TRUE(controller->playButton->isEnabled());
    // The notice must go once the songs are there.
    EXPECT_NE(qobject_cast<QLabel*>(controller->screenLogo)->text(), QStringLiteral("Loading…"));
}

// The second load starts before the first has been waited for. The later request wins, in whatever
// order the two finish reading.
TEST_F(LibraryActions, ANewerLoadSupersedesOneStillRunning) {
    launch();
    startLoading("Older.xml",
                 LibraryXml()
                     .addTrack(ratedTrack(5, "Older", "Eta", "file://localhost/music/o.mp3", 0))
                     .addPlaylist(masterPlaylist("Older Library", {5}))
                     .str());
    startLoading("Newer.xml",
                 LibraryXml()
                     .addTrack(ratedTrack(6, "Newer", "Theta", "file://localhost/music/n.mp3", 0))
                     .addPlaylist(masterPlaylist("Newer Library", {6}))
                     .str());
    waitForLibrary();
    EXPECT_EQ(shownNames(), QStringList{"Newer"});
    // Whenever the older result comes back, it is dropped.
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(shownNames(), QStringList{"Newer"});
    // One playlist shows that the newer library replaced the others and was not added to them.
    EXPECT_EQ(controller->library().playLists().size(), 1u);
}

} // namespace quavera::test
