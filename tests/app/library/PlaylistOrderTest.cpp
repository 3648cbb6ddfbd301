/*
 * Drives a Library loaded from XML text built in memory and checks what the user sees of its
 * playlists. A test picks a list with showList(row), acts on rows of that shown list, then
 * compares records(), the shown songs, with the entries stored in playLists(), since a change may
 * reach one and not the other. Songs have one-letter names, so the shown order reads as a short
 * string such as "ebbd". Further tests cover star clicks, the count, time and size texts, the keys
 * the loader keeps, and arranging playlists as a tree.
 */
#include "app/library/PlaylistOrder.h"

#include "app/library/Library.h"
#include "app/library/ListSummary.h"
#include "app/library/PlaylistTree.h"
#include "app/library/StarRating.h"
#include "tests/support/LibraryXml.h"
#include "tests/support/TrackItemList.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;
using namespace quavera::test;

// The shown songs' names, one after the other.
std::string shownNames(const Library& library) {
    std::string names;
    for (const auto& song : library.records())
        names += song->properties().name;
    return names;
}

// Songs 1..6 named a..f; "Library" names them all, "Mix" names 5, 2, 2, 4.
class PlaylistOrder : public testing::Test {
protected:
    void SetUp() override {
        LibraryXml xml;
        for (int id = 1; id <= 6; ++id) {
            xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))));
        }
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6}));
        xml.addPlaylist(playlist("Mix", {5, 2, 2, 4}));
        ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
        // Playlists take rows in the order they were added, so row 1 is Mix and the shown names
        // are "ebbd".
        library.showList(1);
    }

    std::string shown() const { return shownNames(library); }

    Library library;
};

TEST_F(PlaylistOrder, MovingShownRowsReordersThePlaylist) {
    // The row in before is counted as the list stands before the move, with the list's length
    // meaning the end; movedTo gives the moved songs' rows afterwards. For {0, 2} before 3, "ebbd"
    // gives up e and the second b, leaving "bd"; they go in before d, giving "bebd" with the moved
    // songs in rows 1 and 2.
    struct Case {
        const char* name;
        std::vector<int> rows;
        int before;
        std::string expected;
        std::vector<int> movedTo;
    };
    const Case cases[] = {
        {"the last song to the top", {3}, 0, "debb", {0}},
        {"one song down to the end", {0}, 4, "bbde", {3}},
        {"two apart, together before the last", {0, 2}, 3, "bebd", {1, 2}},
        {"onto itself", {1}, 1, "ebbd", {1}},
        {"the second copy of a song twice held", {2}, 0, "bebd", {0}},
    };
    for (const Case& c : cases) {
        // The previous case reordered Mix, so its entries are put back and shown again before the
        // next move.
        library.playLists()[1].properties().entries = ids({5, 2, 2, 4});
        library.showList(1);
        EXPECT_EQ(library.movePlaylistItems(c.rows, c.before), c.movedTo) << c.name;
        EXPECT_EQ(shown(), c.expected) << c.name;
        // Showing the list again rebuilds the rows from the playlist's entries; a move made in the
        // shown rows alone would be lost here.
        library.showList(1);
        EXPECT_EQ(shown(), c.expected) << c.name << ": kept in the playlist";
    }
}

// A refused move answers with no rows. In a sorted list, or in the library's own list, which is
// shown by name, a row number does not say which place among the entries it stands for.
TEST_F(PlaylistOrder, OnlyAListInItsOwnOrderIsReordered) {
    library.sortWithDescriptor({"name", true});
    EXPECT_TRUE(library.movePlaylistItems({0}, 3).empty());
    library.showList(0);
    EXPECT_TRUE(library.movePlaylistItems({0}, 3).empty());
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({5, 2, 2, 4}));
}

// Entry 99 has no row, so rows and entries count differently: row 2 is d, which is entry 3. Moving
// it before row 0 must carry ID 4 in front of 5 and leave 99 between 5 and 2, not drop it.
TEST_F(PlaylistOrder, MovesSkipEntriesThatNameNoSong) {
    library.playLists()[1].properties().entries = ids({5, 99, 2, 4});
    library.showList(1);
    ASSERT_EQ(shown(), "ebd");
    library.movePlaylistItems({2}, 0);
    EXPECT_EQ(library.playLists()[1].properties().entries, ids({4, 5, 99, 2}));
}

// Library and Mix hold rows 0 and 1, so the new list gets row 2. It keeps the order of the IDs
// given, 3 then 1, hence "ca" rather than name order.
TEST_F(PlaylistOrder, ANewPlaylistOfSongsComesLastWithThem) {
    const int row = library.newPlaylistFromSongs(ids({3, 1}));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(library.playLists()[2].properties().entries, ids({3, 1}));
    EXPECT_EQ(library.playLists()[2].properties().pname, "untitled playlist");
    library.showList(row);
    EXPECT_EQ(shown(), "ca");
}

// Row 0 is the library's own list and refuses both changes. Deleting Mix while it is shown leaves
// no source: shownSource() becomes -1 and no songs are shown, rather than another list taking its
// place.
TEST_F(PlaylistOrder, RenameAndDeleteSpareTheLibrarysOwnList) {
    EXPECT_FALSE(library.renamePlaylist(0, "Mine"));
    EXPECT_FALSE(library.deletePlaylist(0));
    EXPECT_TRUE(library.renamePlaylist(1, "Road"));
    EXPECT_EQ(library.playLists()[1].properties().pname, "Road");
    EXPECT_TRUE(library.deletePlaylist(1));
    EXPECT_EQ(library.playLists().size(), 1u);
    EXPECT_EQ(library.shownSource(), -1);
    EXPECT_TRUE(library.records().empty());
}

// Rows, not Track IDs, pick the songs, and stars are stored times 20: 4 gives 80, 0 clears, and 9
// is held to five stars, 100.
TEST_F(PlaylistOrder, RatingsAreTwentyPerStar) {
    library.setRating({0, 3}, 4);
    EXPECT_EQ(library.records()[0]->properties().rating, Number(80));
    EXPECT_EQ(library.records()[3]->properties().rating, Number(80));
    EXPECT_EQ(library.records()[1]->properties().rating, Number(0));
    library.setRating({0}, 0);
    EXPECT_EQ(library.records()[0]->properties().rating, Number(0));
    library.setRating({1}, 9);
    EXPECT_EQ(library.records()[1]->properties().rating, Number(100));
}

TEST(StarRating, AClickSetsTheStarUnderItAndLeftOfTheFirstClears) {
    struct Case {
        const char* name;
        int x;
        int stars;
    };
    // The borders matter here: x = 2 still clears, x = 8 gives one star, and x = 16 already
    // belongs to the second. Values outside the image are clamped, -8 to no stars and 200 to five.
    const Case cases[] = {
        {"left of the first star", 0, 0},
        {"far left", -8, 0},
        {"first star's left tip", 2, 0},
        {"middle of the first star", 8, 1},
        {"first pixel of the second", 16, 2},
        {"middle of the third", 38, 3},
        {"last star", 70, 5},
        {"past the image", 200, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starsAt(c.x), c.stars) << c.name;
    }
    EXPECT_EQ(ratingForStars(3), 60);
}

SongRef songOf(double ms, double bytes) {
    auto song = std::make_shared<SongObj>();
    song->properties().time = Number(ms);
    song->properties().size = Number(bytes);
    return song;
}

// Units change after rounding: 59,400 ms is 59 seconds, but 59,600 ms rounds to 60 and so reads "1
// minute". Zero is given in minutes, one takes the singular, and the tie 3.25 hours reads 3.2.
// Sizes step by 1024.
TEST(ListSummary, CountTimeAndSizeAsPeopleReadThem) {
    EXPECT_EQ(songCountText(1), "1 song");
    EXPECT_EQ(songCountText(2091), "2,091 songs");
    EXPECT_EQ(songCountText(1234567), "1,234,567 songs");
    EXPECT_EQ(totalTimeText(0), "0 minutes");
    EXPECT_EQ(totalTimeText(29000), "29 seconds");
    EXPECT_EQ(totalTimeText(1000), "1 second");
    EXPECT_EQ(totalTimeText(59400), "59 seconds");
    EXPECT_EQ(totalTimeText(59600), "1 minute");
    EXPECT_EQ(totalTimeText(60000), "1 minute");
    EXPECT_EQ(totalTimeText(42 * 60000.0), "42 minutes");
    EXPECT_EQ(totalTimeText(3.25 * 3600000), "3.2 hours");
    EXPECT_EQ(totalTimeText(5.9 * 86400000), "5.9 days");
    EXPECT_EQ(totalSizeText(512), "512 bytes");
    EXPECT_EQ(totalSizeText(30.1 * 1024 * 1024), "30.1 MB");
    EXPECT_EQ(totalSizeText(14.2 * 1024 * 1024 * 1024), "14.2 GB");
}

// The 2,091 equal songs add up to 5.9 days and 14.2 GB. One of them lasts about 243,788 ms and
// takes about 6.95 MB, so two come to 8.1 minutes, shown as 8, and 13.9 MB.
TEST(ListSummary, TheSelectionIsSummedWhenMoreThanOneSongIsSelected) {
    SongList shown;
    for (int i = 0; i < 2091; ++i) {
        shown.push_back(songOf(5.9 * 86400000 / 2091, 14.2 * 1024 * 1024 * 1024 / 2091));
    }
    EXPECT_EQ(statusText(shown, {}), "2,091 songs, 5.9 days, 14.2 GB");
    EXPECT_EQ(statusText(shown, {shown[0]}), "2,091 songs, 5.9 days, 14.2 GB");
    const std::string both = statusText(shown, {shown[0], shown[1]});
    EXPECT_EQ(both, "2 songs, 8 minutes, 13.9 MB selected of 2,091 songs, 5.9 days, 14.2 GB");
}

TEST(ColumnKeys, TheLoaderKeepsTheFilesOwnKeysTyped) {
    LibraryXml xml;
    xml.addTrack(kv("Track ID", integer(1)) + kv("Name", str("a")) + kv("Genre", str("Jazz")) +
                 kv("Year", integer(1959)) + kv("Track Number", integer(3)) +
                 kv("Disc Number", integer(1)) + kv("Composer", str("Davis")) +
                 kv("Album Artist", str("Miles")) + kv("Kind", str("AAC audio file")) +
                 kv("Bit Rate", integer(256)) + kv("Sample Rate", integer(44100)) +
                 kv("Play Count", integer(7)) +
                 kv("Play Date UTC", "<date>2009-02-13T23:31:30Z</date>") +
                 kv("Date Added", "<date>2001-09-09T01:46:40Z</date>") +
                 kv("Comments", str("take 2")) + kv("Equalizer", str("ignored")));
    xml.addPlaylist(playlist("Library", {1}));
    Library library;
    ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
    const SongProperties& p = library.fullArray().at(0)->properties();
    EXPECT_EQ(p.genre, "Jazz");
    EXPECT_EQ(p.year, Number(1959));
    EXPECT_EQ(p.trackNumber, Number(3));
    EXPECT_EQ(p.discNumber, Number(1));
    EXPECT_EQ(p.composer, "Davis");
    EXPECT_EQ(p.albumArtist, "Miles");
    EXPECT_EQ(p.kind, "AAC audio file");
    EXPECT_EQ(p.bitRate, Number(256));
    EXPECT_EQ(p.sampleRate, Number(44100));
    EXPECT_EQ(p.value("Play Count"), PropertyValue(Number(7)));
    // Dates come out as whole seconds since 1970 in UTC, so 2009-02-13T23:31:30Z reads back as
    // 1234567890.
    EXPECT_EQ(p.value("Play Date UTC"), PropertyValue(Number(std::int64_t{1234567890})));
    EXPECT_EQ(p.value("Date Added"), PropertyValue(Number(std::int64_t{1000000000})));
    EXPECT_EQ(p.comments, "take 2");
    EXPECT_EQ(p.value("Genre"), PropertyValue(std::string("Jazz")));
    // A key in the file that the loader does not keep answers with the empty value.
    EXPECT_EQ(p.value("Equalizer"), PropertyValue(std::monostate{}));
}

// A library of six songs whose playlists nest: Trips (folder) holds Road and Summer (a
// folder) which holds Beach; Recent is smart; Hidden is not visible.
class PlaylistFolders : public testing::Test {
protected:
    void SetUp() override {
        LibraryXml xml;
        for (int id = 1; id <= 6; ++id) {
            xml.addTrack(track(id, std::string(1, static_cast<char>('a' + id - 1))));
        }
        const auto id = [](const char* persistent) {
            return kv("Playlist Persistent ID", str(persistent));
        };
        const auto in = [](const char* parent) { return kv("Parent Persistent ID", str(parent)); };
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6}));
        // Beach comes before both folders above it, so parents must be found by ID and not by
        // having been read already.
        xml.addPlaylist(playlist("Beach", {6, 5}) + id("BEAC4") + in("5E"));
        xml.addPlaylist(kv("Name", str("Trips")) + kv("Folder", "<true/>") + id("7A1"));
        xml.addPlaylist(playlist("Road", {2, 1}) + id("80AD") + in("7A1"));
        xml.addPlaylist(playlist("Recent", {3}) + kv("Smart Info", "<data>AQ==</data>"));
        xml.addPlaylist(kv("Name", str("Summer")) + kv("Folder", "<true/>") + id("5E") + in("7A1") +
                        kv("Playlist Items", items({5, 1})));
        xml.addPlaylist(playlist("Hidden", {4}) + kv("Visible", "<false/>"));
        xml.addPlaylist(playlist("Lost", {4}) + in("DEAD"));
        ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
    }

    // Writes one line per row, indented two spaces per level and followed by the icon's name, so
    // order, nesting and kind are compared at once.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const PlayList& list : library.playLists()) {
            out.push_back(std::string(static_cast<std::size_t>(list.properties().depth) * 2, ' ') +
                          list.properties().pname + " (" + list.properties().img.name + ")");
        }
        return out;
    }
    std::string shown() const { return shownNames(library); }

    Library library;
};

// A folder's contents follow it directly, in file order. The tests below count on these rows: 1
// Trips, 2 Road, 3 Summer, 4 Beach, 5 Recent; Hidden takes none.
TEST_F(PlaylistFolders, FoldersHoldTheirPlaylistsSmartOnesHaveTheirIconHiddenOnesGo) {
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"Library (library)", "Trips (folder)", "  Road (playlist)",
                                        "  Summer (folder)", "    Beach (playlist)",
                                        "Recent (smartplaylist)", "Lost (playlist)"}));
}

// Trips gathers Road and, through Summer, Beach. Summer alone gives "ef": the folder's own items
// in the file, 5 and 1, are not used, or song 1 would have added an a.
TEST_F(PlaylistFolders, AFolderShowsEverySongOfItsPlaylistsOnceByName) {
    library.showList(1); // Trips: Road 2 1, Summer 5 1, Beach 6 5
    EXPECT_EQ(shown(), "abef");
    library.showList(3); // Summer: Beach
    EXPECT_EQ(shown(), "ef");
    library.showList(5); // Recent: the snapshot the file holds
    EXPECT_EQ(shown(), "c");
}

TEST_F(PlaylistFolders, OnlyPlainPlaylistsTakeSongsAndAFullFolderStays) {
    EXPECT_FALSE(library.addToPlaylist(1, ids({3})));
    EXPECT_FALSE(library.addToPlaylist(5, ids({3})));
    EXPECT_TRUE(library.addToPlaylist(2, ids({3})));
    library.showList(5);
    // On a plain playlist a move onto the same place answers with that row, so no rows here means
    // the smart list refused.
    EXPECT_TRUE(library.movePlaylistItems({0}, 1).empty());
    // Summer still holds Beach. Beach sits below it in row 4, so deleting Beach first does not
    // shift Summer's own row.
    EXPECT_FALSE(library.deletePlaylist(3));
    EXPECT_TRUE(library.deletePlaylist(4));
    EXPECT_TRUE(library.deletePlaylist(3)); // empty now
}

TEST(PlaylistTree, FoldersThatHoldEachOtherStayAtTheTopAndDeepNestingIsFine) {
    std::vector<PlayList> lists(2);
    // The two lists name each other as parent, so neither has a way up to the top. The first must
    // stay there at depth 0 with the second under it, and neither may be lost or followed round
    // forever.
    lists[0].properties().persistentID = 0xA;
    lists[0].properties().parentPersistentID = 0xB;
    lists[1].properties().persistentID = 0xB;
    lists[1].properties().parentPersistentID = 0xA;
    arrangeAsTree(lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].properties().depth, 0);
    EXPECT_EQ(lists[1].properties().depth, 1);

    // A chain: list i has ID i + 1 and parent i, so the last one sits at depth 199,999. Code that
    // called itself once per level could exhaust the stack here.
    std::vector<PlayList> deep(200000);
    for (std::size_t i = 0; i < deep.size(); ++i) {
        deep[i].properties().persistentID = i + 1;
        deep[i].properties().parentPersistentID = i; // 0: none
    }
    arrangeAsTree(deep);
    EXPECT_EQ(deep.back().properties().depth, 199999);
}

} // namespace
