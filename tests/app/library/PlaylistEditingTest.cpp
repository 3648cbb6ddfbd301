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
    void SetUp() override {
        LibraryXml xml;
        for (int id = 1; id <= 6; ++id) {
            xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))));
        }
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6}));
        xml.addPlaylist(playlist("Five", {1, 2, 3, 4, 5}));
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
    EXPECT_EQ(library.getSelectedPaths({-1, 1, 6}), ids({2}));
}

TEST_F(PlaylistEditing, AddedItemsGoAfterThePlaylistsOwnAndItShowsThemInItsOrder) {
    const TrackItems dragged = library.getSelectedPaths({5, 3, 0}); // f d a -> rows 0 3 5
    ASSERT_TRUE(library.addToPlaylist(1, dragged));
    const PlayList& five = library.playLists()[1];
    EXPECT_EQ(five.properties().entries, ids({1, 2, 3, 4, 5, 1, 4, 6}));
    EXPECT_EQ(five.songs(), five.properties().entries);
    library.showList(1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c", "d", "e", "a", "d", "f"}));
}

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

TEST_F(PlaylistEditing, AddingWithoutATargetPlaylistChangesNothing) {
    for (const int row : {-1, 2}) {
        EXPECT_FALSE(library.addToPlaylist(row, ids({6})));
    }
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({1, 2, 3, 4, 5}));
}

TEST_F(PlaylistEditing, AddingAPlaylistsOwnItemsToItDoublesThem) {
    PlayList& five = library.playLists()[1];
    ASSERT_TRUE(library.addToPlaylist(1, five.properties().entries));
    EXPECT_EQ(five.properties().entries, ids({1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

TEST_F(PlaylistEditing, RemovedSongLeavesTheLibraryAndEveryPlaylistView) {
    const SongRef removed = library.removeRecord(2); // c
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->properties().name, "c");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "d", "e", "f"}));
    EXPECT_EQ(library.fullArray().size(), 5u);
    library.showList(1);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "d", "e"}));
    // The playlist still names it; nothing matches any more.
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({1, 2, 3, 4, 5}));
}

TEST_F(PlaylistEditing, RemovalUnderASearchTakesTheSongFromTheWholeLibrary) {
    library.search("e");
    ASSERT_EQ(shownNames(), std::vector<std::string>{"e"});
    ASSERT_TRUE(library.removeRecord(0));
    library.search("");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "b", "c", "d", "f"}));
}

TEST_F(PlaylistEditing, RemovingOneOfTwoRowsOfTheSameSongKeepsTheOtherRow) {
    library.playLists()[1].properties().entries = ids({2, 2});
    library.showList(1);
    ASSERT_TRUE(library.removeRecord(1));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"b"});
    EXPECT_EQ(library.fullArray().size(), 5u);
}

TEST_F(PlaylistEditing, RemovingARowThatIsNotShownChangesNothing) {
    for (const int row : {-1, 6}) {
        EXPECT_FALSE(library.removeRecord(row));
    }
    EXPECT_EQ(library.fullArray().size(), 6u);
    EXPECT_EQ(shownNames().size(), 6u);
}

} // namespace
