// Loading the library in the background: what a load reads, which load arrives, and the songs
// opened while one runs.
#include "app/controller/LibraryLoading.h"

#include "platform/core/Defaults.h"
#include "tests/support/LibraryXml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace quavera::test {
namespace {

// Runs LibraryLoading on small library files written to a temporary folder. A test calls start,
// which begins a load in the background, then turns the event loop in waitForArrivals until the
// callback has appended the expected results to arrivals. The newest entry is then checked for its
// paths, its name or the songs delivered with it. The store session and the folder settings are
// shared by the loads of one test, so what is kept under a library's key affects the next load.
const std::string kWindowsFolder = "file://localhost/C:/Users/ann/Music/iTunes/iTunes%20Media/";

class LibraryLoadingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<StoreSession>(path("library.sqlite"));
    }
    std::string path(const char* name) const {
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    }
    // One song lies under the Music Folder and one outside it, so a test can tell the effect of a
    // replaced folder from that of a mapping.
    std::string writeLibrary(const char* name, const std::string& songName) {
        std::ofstream(path(name))
            << LibraryXml()
                   .addRoot(kv("Music Folder", str(kWindowsFolder)))
                   .addTrack(track(1, songName, "A", kWindowsFolder + "Music/A/in.mp3"))
                   .addTrack(track(2, "Out", "A", "file://localhost/C:/Users/ann/Rips/A/out.mp3"))
                   .addPlaylist(playlist("Library", {1, 2}))
                   .str();
        return path(name);
    }
    void start(const std::string& file, const LibraryLoading::Shown& shown = {}) {
        loading.start(file, store, shown, {});
    }
    // The count is the total since the test began, not the number of new arrivals, so a second
    // load waits for 2. The loop also goes on until loading has ended.
    void waitForArrivals(std::size_t count) {
        QDeadlineTimer deadline(30000);
        while ((arrivals.size() < count || loading.isLoading()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(arrivals.size(), count);
    }
    std::vector<std::string> arrivedPaths() const {
        std::vector<std::string> paths;
        for (const SongRef& song : arrivals.back().first.content.fullArray)
            paths.push_back(song->properties().fpath);
        return paths;
    }

    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("defaults.conf"))};
    MusicFolders folders{defaults};
    std::shared_ptr<StoreSession> store;
    std::vector<std::pair<PreparedLibrary, SongList>> arrivals;
    // Declared last so that it is destroyed first, while the arrivals its callback fills and the
    // folders it refers to still exist.
    LibraryLoading loading{folders, [this](PreparedLibrary prepared, SongList opened) {
                               arrivals.emplace_back(std::move(prepared), std::move(opened));
                           }};
};

TEST_F(LibraryLoadingTest, ReadsWithTheFolderAndMappingsKeptForTheLibraryItNames) {
    const std::string file = writeLibrary("Library.xml", "In");
    start(file);
    waitForArrivals(1);
    const std::string key = arrivals.back().first.libraryKey;
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(store->libraryKey(), key);
    EXPECT_EQ(loading.loadedFile(), file);
    EXPECT_EQ(arrivedPaths(), (std::vector<std::string>{"/C:/Users/ann/Music/iTunes/iTunes "
                                                        "Media/Music/A/in.mp3",
                                                        "/C:/Users/ann/Rips/A/out.mp3"}));

    // The kept folder replaces the Music Folder's part of the path, leaving Music/A/in.mp3 below
    // /srv/itunes. The second song is outside that folder, so it moves only through the mapping.
    folders.setFolderFor(key, QStringLiteral("/srv/itunes"));
    folders.addMapping(key, {"C:/Users/ann/Rips", "/srv/rips"});
    start(file);
    waitForArrivals(2);
    EXPECT_EQ(arrivedPaths(),
              (std::vector<std::string>{"/srv/itunes/Music/A/in.mp3", "/srv/rips/A/out.mp3"}));

    // The folder the preferences' field holds for the library shown, not yet kept.
    start(file, {key, "/mnt/itunes"});
    waitForArrivals(3);
    // The folder passed in with the matching key wins over /srv/itunes, which is still kept for
    // that key.
    EXPECT_EQ(arrivedPaths().front(), "/mnt/itunes/Music/A/in.mp3");
}

TEST_F(LibraryLoadingTest, ANewerLoadSupersedesOneStillRunning) {
    start(writeLibrary("First.xml", "First"));
    start(writeLibrary("Second.xml", "Second"));
    EXPECT_TRUE(loading.isLoading());
    waitForArrivals(1);
    // One more turn of the loop gives a late result of the first load the chance to show up and
    // fail the count.
    QCoreApplication::processEvents();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals.back().first.content.fullArray.front()->properties().name, "Second");
}

TEST_F(LibraryLoadingTest, SongsOpenedWhileLoadingArriveWithIt) {
    start(writeLibrary("Library.xml", "In"));
    const SongList opened = {std::make_shared<SongObj>()};
    loading.holdUntilArrival(opened);
    waitForArrivals(1);
    EXPECT_EQ(arrivals.back().second, opened);

    start(writeLibrary("Library.xml", "In"));
    waitForArrivals(2);
    // Held songs are handed over once: the second load brings none.
    EXPECT_TRUE(arrivals.back().second.empty());
}

} // namespace
} // namespace quavera::test
