// A session of edits made through the library's own operations, which tell the recorder of
// each as it happens, is what the next start shows: the path the interface takes.

#include "app/store/ChangeRecorder.h"

#include "app/library/Library.h"
#include "app/store/StoredLibrary.h"
#include "tests/app/store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace quavera::store {
namespace {

using namespace quavera::test;

// Finds a row in the list now on show, or -1 if the name isn't there. Rows shift as songs are
// removed or another list is shown, so look them up again for each operation instead of keeping
// them.
int rowOf(const Library& library, std::string_view name) {
    for (int row = 0; row < library.numberOfRowsInSongTable(); ++row) {
        if (library.records()[static_cast<std::size_t>(row)]->properties().name == name) {
            return row;
        }
    }
    return -1;
}

// Starts Quavera's library side: the file, the user's store, the library shown.
struct Start {
    explicit Start(const TempDir& dir)
        : opened(LibraryStore::open(dir.file("store.sqlite"))),
          shown(readLibraryWithChanges(dir.file("library.xml"), opened.store.get())) {
        library.loadLibraryContent(shown.content);
        library.showList(0);
    }
    // Declared before shown, whose initializer reads from this store.
    OpenOutcome opened;
    ShownLibrary shown;
    Library library;
};

// Each edit goes through the library to the recorder and on to the writer, and the second Start
// reads the result from the same two files.
TEST(ChangeRecorder, SessionOfEditsIsShownAtTheNextStart) {
    TempDir dir;
    writeBytes(dir.file("library.xml"), sampleLibrary());
    const std::string fileBytes = readBytes(dir.file("library.xml"));
    {
        // The scope ends the first session, closing its store before the next start opens it.
        Start start(dir);
        Library& library = start.library;
        StoreWriter writer(*start.opened.store);
        ChangeRecorder record(writer, start.shown.libraryKey);
        library.setListener(&record);

        const int made = library.addList();
        library.setPlayListValue(std::string("Linux Mix"), "pname", made);
        library.addToPlaylist(
            made, library.getSelectedPaths({rowOf(library, "Gamma"), rowOf(library, "Beta")}));
        library.setSongValue(Number(80), "rating", rowOf(library, "Alpha"));
        library.setPlayListValue(std::string("Trip"), "pname", 1);
        // Beta is already in the new playlist by now, so this also checks that removal reaches
        // playlists made in the session.
        library.removeSongs(library.songsAt({rowOf(library, "Beta")}));
        library.showList(2); // Calm
        library.removeFromShownPlaylist({0});

        // Play counts come from the player, not from an edit.
        SongObj& delta = *library.fullArray().back();
        delta.properties().history.playCount += 1;
        delta.properties().history.lastPlayed = 1'760'000'000;
        // The lines above change the record directly, which tells the listener nothing, so the
        // play must be reported by hand.
        record.songPlayed(delta);
        // Flushed first so that the error check and the next start see the finished writes.
        writer.flush();
        ASSERT_EQ(writer.lastError(), "");
    }
    Start again(dir);
    const LibraryContent& c = again.shown.content;
    ASSERT_NE(playlistNamed(c, "Linux Mix"), nullptr);
    // Gamma (103) and Beta (102) were added, and Beta was then removed, which leaves 103.
    EXPECT_EQ(trackIDsOf(*playlistNamed(c, "Linux Mix")), (std::vector<std::int64_t>{103}));
    EXPECT_EQ(songNamed(c, "Alpha")->rating, Number(80));
    ASSERT_NE(playlistNamed(c, "Trip"), nullptr);
    // The removed song is named by no playlist, the file's own ones included.
    EXPECT_EQ(trackIDsOf(*playlistNamed(c, "Trip")), (std::vector<std::int64_t>{101}));
    EXPECT_EQ(trackIDsOf(*playlistNamed(c, "Library")), (std::vector<std::int64_t>{101, 103, 104}));
    EXPECT_EQ(songNamed(c, "Beta"), nullptr);
    ASSERT_NE(playlistNamed(c, "Calm"), nullptr);
    EXPECT_TRUE(trackIDsOf(*playlistNamed(c, "Calm")).empty());
    EXPECT_NE(songNamed(c, "Gamma"), nullptr);
    EXPECT_EQ(songNamed(c, "Delta")->history.playCount, 1);
    EXPECT_EQ(songNamed(c, "Delta")->history.lastPlayed, 1'760'000'000);
    // The edits live in the store alone, and the library file keeps its bytes.
    EXPECT_EQ(readBytes(dir.file("library.xml")), fileBytes);
}

// A change made while the recorder has no library key is dropped, not held back until the key
// arrives: the first rename is lost and the second is kept.
TEST(ChangeRecorder, KeepsNothingUntilALibraryIsNamed) {
    TempDir dir;
    writeBytes(dir.file("library.xml"), sampleLibrary());
    {
        Start start(dir);
        StoreWriter writer(*start.opened.store);
        ChangeRecorder record(writer);
        start.library.setListener(&record);
        start.library.renamePlaylist(1, "Unkept");
        record.setLibraryKey(start.shown.libraryKey);
        start.library.renamePlaylist(2, "Kept");
        writer.flush();
    }
    Start again(dir);
    EXPECT_EQ(playlistNamed(again.shown.content, "Unkept"), nullptr);
    EXPECT_NE(playlistNamed(again.shown.content, "Kept"), nullptr);
}

} // namespace
} // namespace quavera::store
