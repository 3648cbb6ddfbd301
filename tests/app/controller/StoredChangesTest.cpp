/*
 * Checks that changes made through the controller are still there after a restart, while the
 * library file keeps its bytes. Each entry in a table of cases holds one change and the check for
 * it; a single parameterized test runs the check, restarts, and runs it again on the controller
 * that came up. Two further tests cover the store itself: that it lies in the test's own folder,
 * and that an unusable one is reported without being lost.
 */
#include "app/store/StorePath.h"
#include "app/ui/MyTableView.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TrackItemList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace quavera::test {

namespace {

// Ids 1 to 4 are Delta, Alpha, Charlie and Bravo, so "Two" with ids 1 and 3 holds Delta and
// Charlie.
std::string fourSongsAndTwo() {
    LibraryXml xml;
    const char* const names[] = {"Delta", "Alpha", "Charlie", "Bravo"};
    for (int id = 1; id <= 4; ++id)
        xml.addTrack(track(id, names[id - 1]));
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4}));
    xml.addPlaylist(playlist("Two", {1, 3}));
    return xml.str();
}

// Sorted, so a check does not depend on the order in which songs come back after a restart.
QStringList songNames(Controller& c) {
    QStringList names;
    for (const auto& song : c.library().fullArray())
        names << QString::fromStdString(song->properties().name);
    names.sort();
    return names;
}

// Not sorted, unlike the song names: the order of the playlists is part of what is checked.
QStringList playlistNames(Controller& c) {
    QStringList names;
    for (const auto& list : c.library().playLists())
        names << QString::fromStdString(list.properties().pname);
    return names;
}

// Null when no playlist has the name. The pointer leads into the library's own list, so look it up
// again after a change or a restart.
const PlayList* playlistNamed(Controller& c, const std::string& name) {
    for (const auto& list : c.library().playLists())
        if (list.properties().pname == name)
            return &list;
    return nullptr;
}

SongRef songNamed(Controller& c, const std::string& name) {
    for (const auto& song : c.library().fullArray())
        if (song->properties().name == name)
            return song;
    return nullptr;
}

// Keeps the order, which is what the checks of the queue are about.
QStringList namesOf(const SongList& songs) {
    QStringList names;
    for (const SongRef& song : songs)
        names << QString::fromStdString(song->properties().name);
    return names;
}

// The song table shows "Library" sorted by name: Alpha, Bravo, Charlie, Delta.
void editCell(Controller& c, MyTableView* table, const char* column, int row, const QString& to) {
    // Gives the value straight to the controller as the table's edit would, without opening an
    // editor.
    c.setObjectValue(table, to, *table->tableColumnWithIdentifier(QString::fromLatin1(column)),
                     row);
}

// The check runs before and after the restart, so it must find everything through the controller
// it is given and keep nothing from the change.
struct ChangeCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(Controller&)> change;
    std::function<void(Controller&)> expectKept;
};

const ChangeCase kChanges[] = {
    {"CellEdit", [](Controller& c) { editCell(c, c.mainList, "name", 0, QStringLiteral("Zulu")); },
     [](Controller& c) {
         EXPECT_EQ(songNames(c), (QStringList{"Bravo", "Charlie", "Delta", "Zulu"}));
     }},
    {"SongRemovedFromLibrary",
     [](Controller& c) {
         c.mainList->selectRow(2, false); // Charlie, in "Two" too
         NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
     },
     [](Controller& c) {
         EXPECT_EQ(songNames(c), (QStringList{"Alpha", "Bravo", "Delta"}));
         ASSERT_NE(playlistNamed(c, "Two"), nullptr);
         // Removing Charlie (3) from the library also takes it out of "Two", which leaves id 1.
         EXPECT_EQ(playlistNamed(c, "Two")->properties().entries, ids({1}));
     }},
    {"SongRemovedFromPlaylist",
     [](Controller& c) {
         // With a playlist selected, the same notification removes only the entry: Delta leaves
         // "Two" but the library still has four songs.
         c.sourceList->selectRow(1, false); // "Two": Delta, Charlie
         c.mainList->selectRow(0, false);
         NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
     },
     [](Controller& c) {
         EXPECT_EQ(songNames(c).size(), 4);
         ASSERT_NE(playlistNamed(c, "Two"), nullptr);
         EXPECT_EQ(playlistNamed(c, "Two")->properties().entries, ids({3}));
     }},
    {"PlaylistReordered",
     [](Controller& c) {
         c.sourceList->selectRow(1, false);
         c.mainList->selectRow(1, false);
         // Moves the selected row 1 to position 0, which turns {1, 3} into {3, 1}.
         c.moveSelectedSongs(0);
     },
     [](Controller& c) {
         ASSERT_NE(playlistNamed(c, "Two"), nullptr);
         EXPECT_EQ(playlistNamed(c, "Two")->properties().entries, ids({3, 1}));
     }},
    {"PlaylistDeleted", [](Controller& c) { c.deletePlaylist(1); },
     [](Controller& c) { EXPECT_EQ(playlistNames(c), QStringList{"Library"}); }},
    {"SongRated",
     [](Controller& c) {
         c.mainList->selectRow(0, false); // Alpha
         c.menu.rate[4]->trigger();
     },
     [](Controller& c) {
         EXPECT_EQ(std::count_if(c.library().fullArray().begin(), c.library().fullArray().end(),
                                 [](const SongRef& song) {
                                     return song->properties().name == "Alpha" &&
                                            song->properties().rating == Number(80);
                                 }),
                   1);
     }},
    {"NewPlaylistNamed",
     [](Controller& c) {
         c.add_list(nullptr);
         // The new playlist comes after "Library" and "Two", so its row is 2.
         editCell(c, c.sourceList, "pname", 2, QStringLiteral("Linux Mix"));
     },
     [](Controller& c) {
         EXPECT_EQ(playlistNames(c), (QStringList{"Library", "Two", "Linux Mix"}));
     }},
    {"FilePlaylistRenamed",
     [](Controller& c) { editCell(c, c.sourceList, "pname", 1, QStringLiteral("Pair")); },
     [](Controller& c) {
         EXPECT_EQ(playlistNames(c), (QStringList{"Library", "Pair"}));
     }},
    {"SongsDroppedOnPlaylist",
     [](Controller& c) {
         // Appended in the order given, not sorted by id: {1, 3} becomes {1, 3, 4, 2}.
         c.addToPlaylist(1, ids({4, 2}));
     },
     [](Controller& c) {
         const PlayList* two = playlistNamed(c, "Two");
         ASSERT_NE(two, nullptr);
         EXPECT_EQ(two->properties().entries, ids({1, 3, 4, 2}));
     }},
    // As the player reports a song heard: its history already counts the play.
    {"PlayCounted",
     [](Controller& c) {
         const SongRef song = c.library().fullArray().front();
         // The count is set first because songPlayed is told of a play that the song already
         // holds.
         song->properties().history.playCount = 7;
         c.storeSession()->songPlayed(song);
     },
     [](Controller& c) {
         EXPECT_EQ(c.library().fullArray().front()->properties().history.playCount, 7);
     }},
    {"UpNextAndHistory",
     [](Controller& c) {
         PlayQueue& queue = c.player().queue();
         queue.playLater({songNamed(c, "Charlie"), songNamed(c, "Alpha")});
         // Bravo goes in front of the two songs already waiting, which gives Bravo, Charlie,
         // Alpha. Delta is only remembered and must not turn up among them.
         queue.playNext({songNamed(c, "Bravo")});
         queue.remember(songNamed(c, "Delta"), 0);
     },
     [](Controller& c) {
         EXPECT_EQ(namesOf(c.player().queue().upNext()),
                   (QStringList{"Bravo", "Charlie", "Alpha"}));
         EXPECT_EQ(namesOf(c.player().queue().historySongs()), QStringList{"Delta"});
     }},
};

} // namespace

// Adds the parameter to the ordinary fixture, so the class serves both the TEST_P and the plain
// TEST_F tests below.
class StoredChanges : public ControllerFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    QByteArray libraryBytes() const {
        QFile file(libraryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(StoredChanges, SurviveARestart) {
    launchWithLibrary(fourSongsAndTwo());
    const QByteArray before = libraryBytes();
    GetParam().change(*controller);
    // Checked before the restart too, so a change that never took effect is told apart from one
    // that was not stored.
    GetParam().expectKept(*controller);
    restart();
    GetParam().expectKept(*controller);
    // The changes are kept apart from the library file, which must be the same byte for byte.
    EXPECT_EQ(libraryBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StoredChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards the other tests: a store outside the temporary folder would carry changes from one test
// to the next.
TEST_F(StoredChanges, LiveInThisTestsDataFolder) {
    launchWithLibrary(fourSongsAndTwo());
    EXPECT_TRUE(QString::fromStdString(store::defaultStorePath()).startsWith(dir.path()));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(store::defaultStorePath())));
}

TEST_F(StoredChanges, AnUnusableStoreIsReportedAndKept) {
    const QString storePath = QString::fromStdString(store::defaultStorePath());
    // The folder is needed before the first launch, as the junk has to be there when the
    // controller looks for its store.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath).path()));
    QFile junk(storePath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    const QByteArray bytes(4096, 'x');
    junk.write(bytes);
    // Closed so that the bytes are on disk before the launch reads them.
    junk.close();

    launchWithLibrary(fourSongsAndTwo());

    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(storePath));
    // The unusable file is still somewhere in its folder: left in place or moved aside.
    bool kept = false;
    // Compares contents instead of names, so it holds whatever name the file was given when moved
    // aside.
    for (const QFileInfo& file : QDir(QFileInfo(storePath).path()).entryInfoList(QDir::Files)) {
        QFile candidate(file.filePath());
        kept = kept || (candidate.open(QIODevice::ReadOnly) && candidate.readAll() == bytes);
    }
    EXPECT_TRUE(kept);
    // The library itself still loads.
    EXPECT_EQ(controller->library().fullArray().size(), 4u);
}

} // namespace quavera::test
