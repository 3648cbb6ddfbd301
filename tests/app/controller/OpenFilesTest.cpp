// Files handed to Quavera from outside join the library once, play, and are still there after
// a restart.
#include "app/ui/MyTableView.h"
#include "tests/app/import/SongFixtures.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <algorithm>

namespace quavera::test {

namespace {

// Starts the controller on a library that holds one file, held, while handed lies beside it on
// disk unknown to the library. Tests pass either path to openFiles() and compare what the library
// then holds.
class OpenFilesTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // Set before the launch, so that the controller's player starts under it.
        qputenv("QUAVERA_AUDIO", "null");
        music = dir.filePath(QStringLiteral("music")).toStdString();
        std::filesystem::create_directories(music);
        held = copySong(SongKind::Wav, music, false, "held.wav");
        handed = copySong(SongKind::Wav, music, false, "handed over.wav");
        launchWithLibrary(LibraryXml()
                              .addTrack(track(1, "Held", "Ann", "file://localhost" + held))
                              .addPlaylist(masterPlaylist("Library", {1}))
                              .str());
        // Guards the tests' starting point: with held missing, every later count would be off by
        // one.
        ASSERT_EQ(controller->library().fullArray().size(), 1u);
    }

    std::vector<std::string> libraryPaths() const {
        std::vector<std::string> paths;
        for (const SongRef& song : controller->library().fullArray())
            paths.push_back(song->properties().fpath);
        // Sorted, so "handed over.wav" comes before "held.wav" whichever joined first.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::filesystem::path music;
    std::string held;
    std::string handed;
};

} // namespace

TEST_F(OpenFilesTest, AHandedOverFileJoinsTheLibraryOnceAndPlays) {
    // The new file is given first and the held one second; records() must follow that order, and
    // the first file is the one that plays.
    controller->openFiles({QString::fromStdString(handed), QString::fromStdString(held)});
    EXPECT_EQ(libraryPaths(), (std::vector<std::string>{handed, held}));
    ASSERT_EQ(controller->library().records().size(), 2u);
    // Index 0 of the full library is the song it was launched with, since the new one joined after
    // it; in records() that same song stands at 1.
    EXPECT_EQ(controller->library().records()[1], controller->library().fullArray()[0])
        << "a file the library holds plays as the library's own record";
    ASSERT_TRUE(controller->player().song());
    EXPECT_EQ(controller->player().song()->properties().fpath, handed);
    EXPECT_TRUE(controller->player().playing());

    // Giving the file again must find the record made by the first call, so the library stays at
    // two songs.
    controller->openFiles({QString::fromStdString(handed)});
    EXPECT_EQ(libraryPaths(), (std::vector<std::string>{handed, held}));
}

TEST_F(OpenFilesTest, AHandedOverFileIsInTheLibraryAfterARestart) {
    controller->openFiles({QString::fromStdString(handed)});
    restart();
    // Read before a row is selected, so this checks the library itself and not what a list shows.
    EXPECT_EQ(libraryPaths(), (std::vector<std::string>{handed, held}));
    // The library's own row lists it.
    controller->sourceList->selectRow(0, false);
    std::vector<std::string> shown;
    for (const SongRef& song : controller->library().records())
        shown.push_back(song->properties().fpath);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{handed, held}));

    // The record kept through the restart must still be matched by its path, or the file would
    // join a second time.
    controller->openFiles({QString::fromStdString(handed)});
    EXPECT_EQ(libraryPaths(), (std::vector<std::string>{handed, held}));
}

} // namespace quavera::test
