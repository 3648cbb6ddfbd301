// Adding music without a window: a folder's songs join the library once and are kept; files
// handed over are the library's own records; while a library loads, everything waits for it;
// a song the user removed comes back only when its file is given by itself.
#include "app/controller/MusicAdder.h"

#include "tests/app/controller/LibrarySide.h"

#include <filesystem>

namespace quavera::test {

namespace {

// Each test gets a fresh LibrarySide and a MusicAdder built on its library and session. The adder
// reports only through handlers that write to the counters below, so a test reads those counters
// and the library itself.
class MusicAdderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(music);
        start();
    }

    void start() {
        MusicAdder::Handlers handlers;
        // Read at the moment the adder asks, so a test can flip the flag after the adder is built.
        handlers.libraryLoading = [this] { return loading; };
        handlers.joined = [this](const SongList& songs, bool) { joined += songs.size(); };
        handlers.finished = [this](const importer::ImportResult&) { ++finished; };
        adder =
            std::make_unique<MusicAdder>(*side.library, side.session.get(), std::move(handlers));
    }

    void restart() {
        // The adder was given side's library and session pointer, so it goes before side restarts
        // and is then built anew on what side holds. The counters run on across a restart.
        adder.reset();
        side.restart();
        start();
    }

    void add(const std::string& path) {
        adder->add({path});
        // Adding may still be going on when add() returns; waiting here lets the checks that
        // follow read a settled library.
        runUntil([&] { return !adder->isAdding(); });
    }

    std::vector<std::string> libraryPaths() const {
        std::vector<std::string> paths;
        for (const SongRef& song : side.library->fullArray())
            paths.push_back(song->properties().fpath);
        // Sorting frees the checks from the order of joining, so expected lists must be written in
        // path order: "handed.wav" before "held.wav".
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Order matters: music is made from side.folder, and adder, declared last, is destroyed before
    // the library it refers to.
    LibrarySide side;
    const std::string music = side.folder / "Music";
    bool loading = false;
    std::size_t joined = 0;
    int finished = 0;
    std::unique_ptr<MusicAdder> adder;
};

} // namespace

TEST_F(MusicAdderTest, AFolderJoinsTheLibraryOnceAndIsKept) {
    const std::string a = copySong(SongKind::Flac, music);
    const std::string b = copySong(SongKind::Mp3, music);
    add(music);
    add(music);
    EXPECT_EQ(libraryPaths(), (std::vector{a, b}));
    // joined counts songs and finished counts runs: the second run adds no song but still reports
    // its end, so 2 + 0 songs and 1 + 1 runs.
    EXPECT_EQ(joined, 2u);
    EXPECT_EQ(finished, 2);
    for (const SongRef& song : side.library->fullArray())
        EXPECT_NE(song->properties().history.persistentID, 0u);

    restart();
    EXPECT_EQ(libraryPaths(), (std::vector{a, b}));
    add(music);
    EXPECT_EQ(libraryPaths(), (std::vector{a, b}));
}

TEST_F(MusicAdderTest, FilesHandedOverAreTheLibrarysOwnRecords) {
    const std::string held = copySong(SongKind::Wav, music, false, "held.wav");
    const std::string handed = copySong(SongKind::Wav, music, false, "handed.wav");
    add(held);
    // Taken before the files are opened, to show below that open() gives back this record and not
    // a new one.
    const SongRef record = side.songAt(held);

    // One new file, one the library holds and one that does not exist: the missing one is left
    // out, and the other two keep the order given.
    const SongList opened =
        adder->open({QString::fromStdString(handed), QString::fromStdString(held),
                     QString::fromStdString(side.folder / "nothing.wav")});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], side.songAt(handed));
    EXPECT_EQ(opened[1], record);
    EXPECT_EQ(libraryPaths(), (std::vector{handed, held}));
}

TEST_F(MusicAdderTest, WhileALibraryLoadsWhatIsGivenWaitsForIt) {
    const std::string handed = copySong(SongKind::Wav, music, false, "handed.wav");
    const std::string inFolder = copySong(SongKind::Flac, side.folder / "More");
    loading = true;
    const SongList opened = adder->open({QString::fromStdString(handed)});
    ASSERT_EQ(opened.size(), 1u);
    adder->add({side.folder / "More"});
    // Work that waits for a library does not count as adding, so a wait on isAdding() would end at
    // once here.
    EXPECT_FALSE(adder->isAdding());
    EXPECT_TRUE(side.library->fullArray().empty());

    loading = false;
    // The opened file is in the library as soon as this returns, as the very record open() gave
    // out earlier; the folder takes a further run, hence the wait.
    EXPECT_TRUE(adder->libraryArrived());
    EXPECT_EQ(side.songAt(handed), opened[0]);
    runUntil([&] { return !adder->isAdding(); });
    EXPECT_EQ(libraryPaths(), (std::vector{inFolder, handed}));
}

TEST_F(MusicAdderTest, ASongTheUserRemovedComesBackOnlyWhenItsFileIsGivenByItself) {
    const std::string removed = copySong(SongKind::Wav, music, false, "removed.wav");
    add(music);
    const SongRef song = side.songAt(removed);
    // songsAt() goes by shown rows, so the library's list is shown first; row 0 is its one song.
    side.library->showList(0);
    side.library->removeSongs(side.library->songsAt({0}));
    // Leaving the library and being noted as removed are two calls here; the reference taken above
    // still gives the recorder the song after it has left.
    side.session->recorder()->songRemoved(*song);

    add(music);
    EXPECT_TRUE(side.library->fullArray().empty()) << "its folder added";
    // The same file that was passed over in its folder is now the path given, and that brings it
    // back.
    add(removed);
    EXPECT_EQ(libraryPaths(), std::vector{removed});
    restart();
    EXPECT_EQ(libraryPaths(), std::vector{removed}) << "kept";
}

} // namespace quavera::test
