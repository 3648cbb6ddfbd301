// Which songs are missing, known for every song once a check on its worker thread has answered;
// and what Find Missing Songs finds.
#include "app/controller/MissingSongs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace quavera {
namespace {

// Checks MissingSongs with songs whose files are created or left out in a temporary folder. The
// findings are stored in each song's fileState, and the static tally adds them up for a list, so a
// test can ask about any list at any time. Checks and searches answer through the event loop and
// raise changes, which waitForChanges counts from the start of the test. The last test also passes
// a callback that receives the folder proposed for the songs not found.
class MissingSongsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Only the file on disk depends on the flag. The song itself starts out not looked at, whether
    // its file exists or not.
    SongRef song(const std::string& name, bool there) {
        if (there) {
            QDir().mkpath(QFileInfo(QString::fromStdString(path(name))).path());
            std::ofstream(path(name)) << "sound";
        }
        auto made = std::make_shared<SongObj>();
        made->properties().fpath = path(name);
        return made;
    }
    void waitForChanges(int count) {
        QDeadlineTimer deadline(30000);
        while (changes < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // An exact count, so a notification too many fails here as well as one too few.
        ASSERT_EQ(changes, count);
    }

    QTemporaryDir dir;
    int changes = 0;
    MissingSongs missing{[this] { ++changes; }};
};

TEST_F(MissingSongsTest, CountIsUnknownUntilEverySongHasBeenLookedAt) {
    const SongList songs = {song("a.mp3", true), song("b.mp3", false), song("c.mp3", false)};
    EXPECT_FALSE(MissingSongs::tally(songs).complete);

    missing.check(songs);
    EXPECT_TRUE(missing.isChecking());
    // The event loop has not run since the check began, so its answers cannot have been taken over
    // yet, however quick the worker was.
    EXPECT_FALSE(MissingSongs::tally(songs).complete);
    waitForChanges(1);

    EXPECT_FALSE(missing.isChecking());
    const MissingSongs::Tally tally = MissingSongs::tally(songs);
    EXPECT_TRUE(tally.complete);
    EXPECT_EQ(tally.missing, 2u);
}

TEST_F(MissingSongsTest, FilesThatGoAreMissingAtTheNextCheck) {
    const SongList songs = {song("a.mp3", true), song("b.mp3", true)};
    missing.check(songs);
    waitForChanges(1);
    ASSERT_EQ(MissingSongs::tally(songs).missing, 0u);

    QFile::remove(QString::fromStdString(path("b.mp3")));
    missing.check(songs);
    // Asked while one runs: it follows, and only the newest waits.
    const SongList replaced = {song("replaced.mp3", false)};
    const SongList others = {song("c.mp3", false)};
    missing.check(replaced);
    missing.check(others);
    // Three changes: the first check, the one after b.mp3 was removed, and the one for others. The
    // request for replaced was pushed out while waiting and adds none, which is why its tally
    // stays incomplete.
    waitForChanges(3);

    EXPECT_EQ(MissingSongs::tally(songs).missing, 1u);
    EXPECT_TRUE(MissingSongs::tally(others).complete);
    EXPECT_FALSE(MissingSongs::tally(replaced).complete);
    EXPECT_FALSE(missing.isChecking());
}

TEST_F(MissingSongsTest, UnseenSongsAloneAreLookedAt) {
    const SongRef seen = song("seen.mp3", false);
    // The file does not exist, so a fresh look would turn this into Missing. That it is still
    // Present afterwards proves the song was passed over.
    seen->fileState = SongObj::FileState::Present; // as it was when last looked at
    const SongList songs = {seen, song("new.mp3", false)};

    missing.checkUnseen(songs);
    waitForChanges(1);

    EXPECT_EQ(seen->fileState, SongObj::FileState::Present);
    EXPECT_EQ(songs[1]->fileState, SongObj::FileState::Missing);
    missing.checkUnseen(songs); // nothing left to look at
    EXPECT_FALSE(missing.isChecking());
}

TEST_F(MissingSongsTest, FindProposesWhereAWindowsLibrarysSongsWent) {
    const std::string moved = path("Music");
    // Only the files are wanted here; the songs returned are dropped, and the list searched is
    // built below with the old Windows paths.
    for (const char* file : {"Music/Artist/Album/1.mp3", "Music/Artist/Album/2.mp3"})
        song(file, true);
    SongList songs;
    for (const char* file : {"/C:/Users/ann/Downloads/Artist/Album/1.mp3",
                             "/C:/Users/ann/Downloads/Artist/Album/2.mp3"}) {
        songs.push_back(std::make_shared<SongObj>());
        songs.back()->properties().fpath = file;
    }
    songs.push_back(song("here.mp3", true));

    std::optional<MissingSongs::Search> found;
    // The first candidate folder was never created, so the proposal has to come from the second.
    missing.find(songs, {path("elsewhere"), moved},
                 [&](const MissingSongs::Search& search) { found = search; });
    waitForChanges(1);

    ASSERT_TRUE(found);
    EXPECT_EQ(found->missing, 2u);
    ASSERT_TRUE(found->proposal);
    // Both songs share the tail Artist/Album with the files under the moved folder, so what stands
    // before it becomes the mapping. The source is given without the leading slash that the songs'
    // paths carry.
    EXPECT_EQ(found->proposal->mapping.from, "C:/Users/ann/Downloads");
    EXPECT_EQ(found->proposal->mapping.to, moved);
    EXPECT_EQ(found->proposal->found, 2u);
    // The search leaves its findings in the songs too: the two old paths are missing and here.mp3
    // is not.
    EXPECT_EQ(MissingSongs::tally(songs).missing, 2u);
}

} // namespace
} // namespace quavera
