/*
 * Exercises adding songs to playlists, taking them out, and removing songs from the library as a
 * whole. Each test starts from a freshly loaded library of six songs with two lists, the library's
 * own at row 0 and a normal playlist at row 1. Edits go through the library, and the tests then
 * compare the entries a playlist stores with the rows on display, since the two differ under a
 * sort or a search. Row arguments refer to what is shown at that moment, so the list to show is
 * chosen before rows are picked.
 */
#include "app/library/Library.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TrackItemList.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;
using namespace quavera::test;

// Songs 1..6 named a..f; "Library" names them all, "Five" names 1..5.
class PlaylistEditing : public testing::Test {
protected:
    // Song IDs and names run in step: ID 3 is "c" and stands at row 2 of the library's list. The
    // tests rely on this when they turn rows into IDs.
    void SetUp() override {
        LibraryXml xml;
        for (int id = 1; id <= 6; ++id) {
            xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))));
        }
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6}));
        xml.addPlaylist(playlist("Five", {1, 2, 3, 4, 5}));
        // A fatal failure in SetUp keeps the test body from running on a library that did not
        // load.
        ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
        library.showList(0);
    }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& song : library.records()) {
            names.push_back(song->properties().name);
        }
        return names;
    }

    Library library;
};

// Rows 0 and 1 are taken by the loaded lists, so the first new playlist gets row 2 and the next
// row 3.
TEST_F(PlaylistEditing, NewPlaylistsAreAppendedUntitledAndEmpty) {
    EXPECT_EQ(library.addList(), 2);
    EXPECT_EQ(library.addList(), 3);
    for (const int row : {2, 3}) {
        const PlayList& list = library.playLists()[static_cast<std::size_t>(row)];
        EXPECT_EQ(list.properties().pname, "untitled playlist");
        EXPECT_EQ(list.properties().img, Image{"playlist"});
        EXPECT_TRUE(list.properties().entries.empty());
    }
}

TEST_F(PlaylistEditing, SelectedPathsFollowRowOrderWhateverTheSelectionOrder) {
    // Shown by name: a b c d e f.
    EXPECT_EQ(library.getSelectedPaths({4, 0, 2, 2}), ids({1, 3, 5}));
    EXPECT_TRUE(library.getSelectedPaths({}).empty());
    // Six songs occupy rows 0 to 5, so -1 and 6 are skipped and only row 1, song 2, remains.
    EXPECT_EQ(library.getSelectedPaths({-1, 1, 6}), ids({2}));
}

TEST_F(PlaylistEditing, AddedItemsGoAfterThePlaylistsOwnAndItShowsThemInItsOrder) {
    const TrackItems dragged = library.getSelectedPaths({5, 3, 0}); // f d a -> rows 0 3 5
    ASSERT_TRUE(library.addToPlaylist(1, dragged));
    const PlayList& five = library.playLists()[1];
    // Songs 1 and 4 were in the playlist already and are still appended: adding does not drop
    // duplicates.
    EXPECT_EQ(five.properties().entries, ids({1, 2, 3, 4, 5, 1, 4, 6}));
    EXPECT_EQ(five.songs(), five.properties().entries);
    library.showList(1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c", "d", "e", "a", "d", "f"}));
}

// The playlist is on display before the song is added and is not shown again afterwards, so adding
// must itself refresh the rows.
TEST_F(PlaylistEditing, ThePlaylistShownFollowsWhatIsAddedToIt) {
    library.showList(1);
    ASSERT_TRUE(library.addToPlaylist(1, ids({6})));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(PlaylistEditing, TheLibrarysOwnListTakesNoSongs) {
    EXPECT_FALSE(library.addToPlaylist(0, ids({6})));
    EXPECT_EQ(library.playLists()[0].properties().entries.size(), 6u);
}

TEST_F(PlaylistEditing, TheSameItemsAddedTwiceAreHeldTwice) {
    const int empty = library.addList();
    ASSERT_TRUE(library.addToPlaylist(empty, ids({6})));
    ASSERT_TRUE(library.addToPlaylist(empty, ids({6})));
    EXPECT_EQ(library.playLists()[static_cast<std::size_t>(empty)].properties().entries,
              ids({6, 6}));
}

// With two lists loaded, -1 names none and 2 is one past the last.
TEST_F(PlaylistEditing, AddingWithoutATargetPlaylistChangesNothing) {
    for (const int row : {-1, 2}) {
        EXPECT_FALSE(library.addToPlaylist(row, ids({6})));
    }
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({1, 2, 3, 4, 5}));
}

// Source and target are the same entries. An append that read them while growing them could run on
// without end or use moved storage, so the result must be exactly the five originals twice.
TEST_F(PlaylistEditing, AddingAPlaylistsOwnItemsToItDoublesThem) {
    PlayList& five = library.playLists()[1];
    ASSERT_TRUE(library.addToPlaylist(1, five.properties().entries));
    EXPECT_EQ(five.properties().entries, ids({1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

// Removing from a playlist shown: the rows chosen, what the playlist then holds and shows, and
// what the library keeps (every song, always). "Five" names a b c d e; "Twice" names b e b.
struct PlaylistRemoval {
    const char* name;
    // Row of the playlist to show: 1 is "Five", 2 is "Twice".
    int source;
    bool sorted; // by name descending, out of the playlist's own order
    // Rows as displayed, so after the sort if there is one.
    std::vector<int> rows;
    TrackItems entriesAfter;
    std::vector<std::string> shownAfter;
};

// Joins the fixture to a parameter, so each case gets its own freshly loaded library.
class RemovingFromAPlaylist : public PlaylistEditing,
                              public testing::WithParamInterface<PlaylistRemoval> {};

TEST_P(RemovingFromAPlaylist, TakesTheRowsOutOfThatPlaylistOnly) {
    const PlaylistRemoval& c = GetParam();
    // Takes row 2, directly after the two loaded lists; the cases with source 2 depend on that.
    library.newPlaylistFromSongs(ids({2, 5, 2}), "Twice");
    library.showList(c.source);
    // The sort has to come between showing the list and removing, because the rows of a sorted
    // case count in the sorted display.
    if (c.sorted) {
        library.sortWithDescriptor({"name", false});
    }
    EXPECT_TRUE(library.removeFromShownPlaylist(c.rows));
    const PlayList& list = library.playLists()[static_cast<std::size_t>(c.source)];
    EXPECT_EQ(list.properties().entries, c.entriesAfter);
    EXPECT_EQ(list.songs(), c.entriesAfter);
    EXPECT_EQ(shownNames(), c.shownAfter);
    EXPECT_EQ(library.fullArray().size(), 6u);
    EXPECT_EQ(library.playLists()[0].properties().entries, ids({1, 2, 3, 4, 5, 6}));
}

// In a playlist's own order a row stands for a single entry: "Twice" shows b e b, and removing row
// 2 takes only the last b. Under a sort a row stands for the song: "Twice" shows e b b, and
// removing row 1 takes both entries of b. The last case removes e from e d c b a; the display
// stays descending while the stored entries stay 1 2 3 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovingFromAPlaylist,
    testing::Values(
        PlaylistRemoval{"InItsOwnOrder", 1, false, {3, 1}, ids({1, 3, 5}), {"a", "c", "e"}},
        PlaylistRemoval{"OneRowOfASongHeldTwice", 2, false, {2}, ids({2, 5}), {"b", "e"}},
        PlaylistRemoval{"SortedEveryEntryOfTheSong", 2, true, {1}, ids({5}), {"e"}},
        PlaylistRemoval{
            "SortedKeepsTheSort", 1, true, {0}, ids({1, 2, 3, 4}), {"d", "c", "b", "a"}}),
    [](const testing::TestParamInfo<PlaylistRemoval>& info) { return info.param.name; });

TEST_F(PlaylistEditing, OnlyAPlaylistThatTakesSongsLosesThemByRemoval) {
    for (const int source : {0, -1}) {
        library.showList(source);
        EXPECT_FALSE(library.removeFromShownPlaylist({0}));
    }
    library.showList(1);
    // This playlist does accept removal, but neither row exists in it, so nothing is removed and
    // the call reports false.
    EXPECT_FALSE(library.removeFromShownPlaylist({-1, 9}));
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({1, 2, 3, 4, 5}));
    EXPECT_EQ(library.playLists()[0].properties().entries.size(), 6u);
}

TEST_F(PlaylistEditing, SongsRemovedFromTheLibraryLeaveNoEntryInAnyPlaylist) {
    library.newPlaylistFromSongs(ids({3, 6, 3}), "Mine");
    // Rows are first turned into songs, here IDs 3 and 6, because removal from the library goes by
    // song and not by position.
    library.removeSongs(library.songsAt({2, 5})); // c f
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "d", "e"}));
    EXPECT_EQ(library.fullArray().size(), 4u);
    EXPECT_EQ(library.playLists()[0].properties().entries, ids({1, 2, 4, 5}));
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({1, 2, 4, 5}));
    // "Mine" held only the removed songs, one of them twice. It loses every entry but remains as
    // an empty playlist.
    EXPECT_TRUE(library.playLists()[2].properties().entries.empty());
    library.showList(1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "d", "e"}));
}

TEST_F(PlaylistEditing, SongsRemovedUnderASearchLeaveTheWholeLibrary) {
    library.search("e");
    // Row 0 is e only while the search is in force; if the search failed, the removal below would
    // take another song, so the test stops here.
    ASSERT_EQ(shownNames(), std::vector<std::string>{"e"});
    library.removeSongs(library.songsAt({0}));
    EXPECT_TRUE(shownNames().empty());
    library.search("");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c", "d", "f"}));
}

// Removing a song from the library while a playlist is on display must update that display in
// place, without the playlist being shown again and without its losing its own order.
TEST_F(PlaylistEditing, ASongRemovedFromAPlaylistShownInItsOwnOrderLeavesItsRowsThere) {
    library.showList(1);
    library.removeSongs(library.songsAt({1})); // b
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "c", "d", "e"}));
    EXPECT_TRUE(library.shownInOwnOrder());
}

} // namespace
