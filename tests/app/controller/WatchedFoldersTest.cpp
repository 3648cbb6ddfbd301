// The folders the library follows, without a window: kept in the preferences once each, new
// files joining the library, gone ones marked missing, and a song the user removed staying out
// of every rescan, also after a restart.
#include "app/controller/WatchedFolders.h"

#include "tests/app/controller/LibrarySide.h"

#include <algorithm>
#include <filesystem>

namespace quavera::test {

namespace {

using namespace std::chrono_literals;

class WatchedFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(music);
        start();
    }

    // The hooks capture this and read the fixture's members when called, so a test can switch
    // loading at any time. The counts add up over all rescans and are not reset by a restart.
    void start() {
        WatchedFolders::Hooks hooks;
        hooks.libraryLoading = [this] { return loading; };
        hooks.libraryChanged = [this](const importer::RescanChanges& changes, bool) {
            added += changes.added.size();
            missing += changes.missing.size();
        };
        watched = std::make_unique<WatchedFolders>(side.defaults, *side.library, side.session.get(),
                                                   std::move(hooks), 50ms);
    }

    void restart() {
        // The watcher was handed the library and the session, so it has to go before
        // side.restart() replaces them.
        watched.reset();
        side.restart();
        start();
        watched->watch(); // as after each library load
        runUntil([&] { return !watched->isRescanning(); });
    }

    void watchMusic() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(watched->add(music));
        runUntil([&] { return !watched->isRescanning(); });
    }

    void rescan() {
        watched->rescan();
        runUntil([&] { return !watched->isRescanning(); });
    }

    // The order of members matters: music is built from side's folder, and watched, declared last,
    // is destroyed first, while the library and session it uses still exist.
    LibrarySide side;
    const std::string music = side.folder / "Music";
    bool loading = false;
    std::size_t added = 0;
    std::size_t missing = 0;
    std::unique_ptr<WatchedFolders> watched;
};

} // namespace

TEST_F(WatchedFoldersTest, AreKeptInThePreferencesOnceEach) {
    watchMusic();
    // The same folder a second time is turned down and leaves the list as it is.
    EXPECT_FALSE(watched->add(music));
    EXPECT_TRUE(watched->add(side.folder / "More"));
    // A second Defaults opened on the same path reads what was really written, not what the first
    // one holds in memory.
    EXPECT_EQ(
        Defaults(QString::fromStdString(side.folder / "defaults.conf"))
            .objectForKey(QStringLiteral("QuaveraWatchedFolders"))
            .toStringList(),
        (QStringList{QString::fromStdString(music), QString::fromStdString(side.folder / "More")}));
    // Two folders are kept, at 0 and 1, so 2 is past the end and nothing is removed.
    EXPECT_FALSE(watched->remove(2));
    EXPECT_TRUE(watched->remove(0));
    EXPECT_EQ(watched->folders(), std::vector<std::string>{side.folder / "More"});
}

TEST_F(WatchedFoldersTest, NewFilesJoinTheLibraryAndGoneOnesStayMarkedMissing) {
    const std::string song = copySong(SongKind::Wav, music, false, "a.wav");
    watchMusic();
    ASSERT_NE(side.songAt(song), nullptr);
    EXPECT_EQ(added, 1u);
    ASSERT_EQ(side.library->playLists().size(), 1u);

    std::filesystem::remove(song);
    rescan();
    EXPECT_EQ(missing, 1u);
    // The song is marked but stays in the library, so its entry can still be found by its path.
    ASSERT_NE(side.songAt(song), nullptr);
    EXPECT_EQ(side.songAt(song)->fileState, SongObj::FileState::Missing);

    // The store kept the song and what the scan saw: nothing is new after a restart.
    copySong(SongKind::Wav, music, false, "a.wav");
    // The file is back at the same path before the restart, so the rescan has to match it to the
    // song it knows: one song, and present again.
    restart();
    EXPECT_EQ(side.library->fullArray().size(), 1u);
    EXPECT_EQ(side.songAt(song)->fileState, SongObj::FileState::Present);
}

TEST_F(WatchedFoldersTest, ASongTheUserRemovedStaysOutOfEveryRescan) {
    const std::string kept = copySong(SongKind::Wav, music, false, "kept.wav");
    const std::string removed = copySong(SongKind::Wav, music, false, "removed.wav");
    watchMusic();
    // Holds on to the song, since it can't be looked up by path once removed, yet the recorder
    // still needs it below.
    const SongRef song = side.songAt(removed);
    ASSERT_NE(song, nullptr);
    // Songs are removed by row, so the list must be shown first for records() to hold its rows.
    side.library->showList(0);
    const auto& rows = side.library->records();
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), song) - rows.begin());
    side.library->removeSongs(side.library->songsAt({row}));
    // Removing the song from the library and telling the recorder are two separate steps here; a
    // restart can know only of what was recorded.
    side.session->recorder()->songRemoved(*song);
    ASSERT_EQ(side.songAt(removed), nullptr);

    // An hour ahead, so the time differs from the one already scanned even where the disk keeps
    // coarse times.
    std::filesystem::last_write_time(removed, std::filesystem::file_time_type::clock::now() + 1h);
    rescan();
    EXPECT_EQ(side.songAt(removed), nullptr) << "changed on the disk";
    restart();
    EXPECT_EQ(side.songAt(removed), nullptr) << "after a restart";
    // Guards against passing merely because the whole folder was dropped.
    EXPECT_NE(side.songAt(kept), nullptr);
}

TEST_F(WatchedFoldersTest, ALibraryBeingLoadedIsRescannedWhenItIsWatchedAfterItsArrival) {
    copySong(SongKind::Wav, music, false, "a.wav");
    loading = true;
    ASSERT_TRUE(watched->add(music));
    // The folder is accepted while the library loads, but no scan starts until watch() is called
    // after loading.
    EXPECT_FALSE(watched->isRescanning());
    loading = false;
    watched->watch();
    runUntil([&] { return !watched->isRescanning(); });
    EXPECT_EQ(side.library->fullArray().size(), 1u);
}

} // namespace quavera::test
