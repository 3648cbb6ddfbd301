// The preferences' watched music folders in the running application: a song file put into one
// joins the library; taken out again, its song stays, marked missing, with its rating. A song
// the user removed stays removed.
#include "SmartFixtures.h"
#include "app/controller/MusicAdder.h"
#include "app/controller/WatchedFolders.h"
#include "app/library/SongFiles.h"
#include "app/ui/MyTableView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace quavera::test {

namespace {

// The library's own playlist, which songs added to the library join.
std::string libraryPlaylist(std::initializer_list<std::int64_t> trackIDs) {
    return masterPlaylist("Library", trackIDs);
}

class WatchedFoldersWindow : public ControllerFixture {
protected:
    // Rescans and the watcher report through the event loop, so waiting means running it. A
    // timeout fails the test, but ASSERT returns only from this helper and the caller goes on;
    // what follows should be able to bear an unmet condition.
    void runUntil(const std::function<bool()>& done, int ms = 30000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(done());
    }
    // Compares the whole path as text and gives the first match, or null. It can't reveal
    // duplicates, which is why some tests count the songs themselves.
    SongRef songAt(const std::string& path) const {
        for (const SongRef& song : controller->library().fullArray())
            if (song->properties().fpath == path)
                return song;
        return nullptr;
    }
    // Looks only at the rows of the selected source, whereas songAt() searches the whole library.
    bool shown(const SongRef& song) const {
        const SongList& rows = controller->library().records();
        return std::find(rows.begin(), rows.end(), song) != rows.end();
    }
};

} // namespace

TEST_F(WatchedFoldersWindow, SongAddedAppearsAndRemovedIsMarkedMissingWithItsRating) {
    const QString music = dir.filePath(QStringLiteral("Music"));
    QDir().mkpath(music);
    launchWithLibrary(
        LibraryXml().addTrack(track(1, "Old")).addPlaylist(libraryPlaylist({1})).str());

    // The answer has to be queued before the click, because the dialog takes it while the click is
    // being handled.
    dialogs.openAnswers.push_back(QStringList{music});
    controller->addWatchedFolderButton->click();
    ASSERT_EQ(controller->watchedFoldersList->count(), 1);
    // Read through a separate Defaults, so the folder must have reached the disk already.
    EXPECT_EQ(Defaults(defaultsPath())
                  .objectForKey(QStringLiteral("QuaveraWatchedFolders"))
                  .toStringList(),
              QStringList{music});
    // The first scan has to be over before the file is copied in; otherwise that scan could find
    // it and the watcher would go untested.
    runUntil([&] { return !controller->watchedFolders().isRescanning(); });

    // Put into the folder while it is watched: the watcher's rescan brings it in.
    const std::string path = copySong(SongKind::Wav, music.toStdString(), false, "new song.wav");
    // No rescan is asked for: the watcher has to notice the new file by itself.
    runUntil([&] { return songAt(path) != nullptr; });
    const SongRef song = songAt(path);
    EXPECT_TRUE(shown(song));
    EXPECT_EQ(song->fileState, SongObj::FileState::Present);
    song->properties().rating = Number(80);
    const std::size_t songs = controller->library().fullArray().size();

    std::filesystem::remove(path);
    // Watches the song held since before the deletion, so the mark must be set on that same object
    // and not on a replacement.
    runUntil([&] { return song->fileState == SongObj::FileState::Missing; });
    EXPECT_EQ(controller->library().fullArray().size(), songs);
    EXPECT_EQ(songAt(path), song);
    EXPECT_EQ(song->properties().rating, Number(80));
    EXPECT_TRUE(shown(song));
}

TEST_F(WatchedFoldersWindow, ASongTheWatcherAddsJoinsTheSmartPlaylistsThatSelectIt) {
    using namespace quavera::smart;
    const QString music = dir.filePath(QStringLiteral("Music"));
    QDir().mkpath(music);
    // The rule selects songs whose date added lies between one day before now and now.
    SmartRules recent;
    recent.criteria = smart::test::listOf({smart::test::numberRule(
        field::dateAdded, action::inTheLast, {Operand::now, -1, units::day}, {Operand::now})});
    // The old song has no date added: the playlist starts empty.
    defaults->setObjectForKey(QStringList{music}, QStringLiteral("QuaveraWatchedFolders"));
    // The folder is in the preferences before the launch, so it is watched from the start without
    // the button.
    launchWithLibrary(LibraryXml()
                          .addTrack(track(1, "Old"))
                          .addPlaylist(libraryPlaylist({1}))
                          .addPlaylist(kv("Name", str("Added Today")) +
                                       kv("Playlist Persistent ID", str("00000000000000AD")) +
                                       smart::test::smartKeys(recent) +
                                       kv("Playlist Items", items({})))
                          .str());
    runUntil([&] { return !controller->watchedFolders().isRescanning(); });
    // Looks the list up afresh on each call and returns a copy, so a wait on it sees later
    // changes. A name not found also gives an empty list.
    const auto smartItems = [&] {
        for (const PlayList& list : controller->library().playLists())
            if (list.properties().pname == "Added Today")
                return list.properties().entries;
        return TrackItems{};
    };
    // Empty at this point, so the single entry awaited below can only come from the new file.
    ASSERT_TRUE(smartItems().empty());

    const std::string path = copySong(SongKind::Wav, music.toStdString(), false, "new song.wav");
    runUntil([&] { return songAt(path) != nullptr; });
    // Waited for on its own, as the song may be in the library before the playlist has taken it
    // up.
    runUntil([&] { return smartItems().size() == 1; });
    EXPECT_EQ(smartItems().front().intValue(), songAt(path)->properties().trackID.intValue());
}

TEST_F(WatchedFoldersWindow, UnchangedFileIsNotReadAgainNorAddedTwiceAfterARestart) {
    const QString music = dir.filePath(QStringLiteral("Music"));
    QDir().mkpath(music);
    const std::string path = copySong(SongKind::Wav, music.toStdString(), false, "a.wav");
    defaults->setObjectForKey(QStringList{music}, QStringLiteral("QuaveraWatchedFolders"));
    launchWithLibrary(LibraryXml().addPlaylist(libraryPlaylist({})).str());
    // Both conditions are needed: a scan that has not begun also counts as not rescanning, and a
    // song may appear before its scan is over.
    runUntil(
        [&] { return songAt(path) != nullptr && !controller->watchedFolders().isRescanning(); });
    const SongRef song = songAt(path);

    // Read again only when the file changed: a rename of the song in the table stays.
    song->properties().name = "Renamed here";
    controller->watchedFolders().rescan();
    runUntil([&] { return !controller->watchedFolders().isRescanning(); });
    // The new name was set only on the song in memory, so reading the file again would have
    // overwritten it.
    EXPECT_EQ(song->properties().name, "Renamed here");
    EXPECT_EQ(controller->library().fullArray().size(), 1u);

    // The store keeps what was seen: after a restart the song is known, not added twice.
    restart();
    runUntil([&] { return !controller->watchedFolders().isRescanning(); });
    std::size_t copies = 0;
    // Searches the new controller's library after the restart; the song held above belongs to the
    // run before it.
    for (const SongRef& s : controller->library().fullArray())
        copies += s->properties().fpath == path ? 1 : 0;
    EXPECT_EQ(copies, 1u);
}

TEST_F(WatchedFoldersWindow, ASongTheUserRemovedStaysRemovedUntilItsFileIsAddedByItself) {
    const QString music = dir.filePath(QStringLiteral("Music"));
    QDir().mkpath(music);
    const std::string kept = copySong(SongKind::Wav, music.toStdString(), false, "kept.wav");
    const std::string removed = copySong(SongKind::Wav, music.toStdString(), false, "removed.wav");
    // The locations point at the two copied files, so the library knows both before their folder
    // is watched.
    launchWithLibrary(LibraryXml()
                          .addTrack(track(1, "Kept", "Ann", "file://localhost" + kept))
                          .addTrack(track(2, "Removed", "Ann", "file://localhost" + removed))
                          .addPlaylist(libraryPlaylist({1, 2}))
                          .str());
    // Row 1 is "Removed", both in the playlist's order and by name.
    controller->mainList->selectRow(1, false);
    // The notification names no song: it acts on the row selected just before.
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    ASSERT_EQ(songAt(removed), nullptr);

    // Waits for any running rescan first, as a song brought back by mistake would appear only at
    // its end. The kept song shows that the folder's other file is still known, and the trace
    // names the step that failed.
    const auto expectStillRemoved = [&](const char* after) {
        SCOPED_TRACE(after);
        runUntil([&] { return !controller->watchedFolders().isRescanning(); });
        EXPECT_EQ(songAt(removed), nullptr);
        EXPECT_NE(songAt(kept), nullptr);
    };
    dialogs.openAnswers.push_back(QStringList{music});
    controller->addWatchedFolderButton->click();
    expectStillRemoved("the folder watched");
    // A file written again is a changed file to a scan.
    const timespec later[2] = {{0, UTIME_OMIT}, {4'000'000'000, 0}};
    // UTIME_OMIT leaves the access time alone; the modification time becomes 4,000,000,000 seconds
    // after 1970, in the year 2096, and so differs from the one the copy got.
    ASSERT_EQ(utimensat(AT_FDCWD, removed.c_str(), later, 0), 0);
    controller->watchedFolders().rescan();
    expectStillRemoved("its file changed");
    restart();
    expectStillRemoved("a restart");
    dialogs.openAnswers.push_back(QStringList{music});
    controller->menu.addFolderToLibrary->trigger();
    // expectStillRemoved() waits only for the rescan, so the adder has to be waited for
    // separately.
    runUntil([&] { return !controller->musicAdder().isAdding(); });
    expectStillRemoved("its folder added");

    // Naming the file itself is the user's wish to have it back, unlike adding the folder around
    // it.
    dialogs.openAnswers.push_back(QStringList{QString::fromStdString(removed)});
    controller->menu.addFilesToLibrary->trigger();
    runUntil([&] { return !controller->musicAdder().isAdding(); });
    ASSERT_NE(songAt(removed), nullptr) << "added by itself, it is back";
    restart();
    runUntil([&] { return !controller->watchedFolders().isRescanning(); });
    // The song must survive the restart and the rescan after it, as one entry and not one from
    // each.
    std::size_t copies = 0;
    for (const SongRef& song : controller->library().fullArray())
        copies += song->properties().fpath == removed ? 1 : 0;
    EXPECT_EQ(copies, 1u) << "back for good, once";
}

} // namespace quavera::test
