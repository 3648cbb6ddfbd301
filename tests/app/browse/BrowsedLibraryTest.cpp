/*
 * Exercises a Library that uses a ColumnBrowser as its shown filter. A test changes the choice in
 * a pane and then calls shownFilterChanged, after which the library's records are compared as a
 * string of one-letter song names. Searching, sorting, editing a playlist and removing songs are
 * each combined with a choice in the panes.
 */
#include "app/browse/ColumnBrowser.h"
#include "app/library/Library.h"
#include "tests/support/LibraryXml.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;
using namespace quavera::test;

std::string withGenre(std::int64_t id, std::string_view name, std::string_view artist,
                      std::string_view genre) {
    return track(id, name, artist) + kv("Genre", str(genre));
}

// Songs 1..6; "Mix" holds 5, 1, 3, 1 in that order.
class BrowsedLibrary : public testing::Test {
protected:
    // Names run backwards against the ids, so "abcdef" can come from sorting by name but not from
    // file order. Rock holds f, d and a; Ann has f, d and b; Bob has e and a.
    void SetUp() override {
        LibraryXml xml;
        xml.addTrack(withGenre(1, "f", "Ann", "Rock"));
        xml.addTrack(withGenre(2, "e", "Bob", "Jazz"));
        xml.addTrack(withGenre(3, "d", "Ann", "Rock"));
        xml.addTrack(withGenre(4, "c", "Cid", "Jazz"));
        xml.addTrack(withGenre(5, "b", "Ann", "Jazz"));
        xml.addTrack(withGenre(6, "a", "Bob", "Rock"));
        xml.addPlaylist(masterPlaylist("Library", {1, 2, 3, 4, 5, 6}));
        xml.addPlaylist(playlist("Mix", {5, 1, 3, 1}));
        ASSERT_EQ(library.loadLibraryFromData(xml.str()), LoadStatus::Loaded);
        // List 0 is the library's own playlist and list 1 is "Mix".
        library.showList(0);
        library.setShownFilter(&browser);
    }

    std::string shown() const {
        std::string names;
        for (const SongRef& song : library.records()) {
            names += song->properties().name;
        }
        return names;
    }

    // Declared before the library, so it is destroyed after the library that was given its
    // address.
    ColumnBrowser browser;
    Library library;
};

PaneValue text(const char* value) {
    return {PaneValue::Kind::Text, value};
}

TEST_F(BrowsedLibrary, TheTableShowsWhatThePanesLetThroughInTheSortShown) {
    EXPECT_EQ(shown(), "abcdef");
    // Pane 0 lists genres and pane 1 artists, the browser's fields when none are set.
    browser.selectValues(1, {text("Ann")});
    library.shownFilterChanged();
    EXPECT_EQ(shown(), "bdf");

    library.sortWithDescriptor({"name", false});
    EXPECT_EQ(shown(), "fdb");
    // An empty choice lifts the restriction; the descending sort stays in force for the songs that
    // return.
    browser.selectValues(1, {});
    library.shownFilterChanged();
    EXPECT_EQ(shown(), "fedcba");
}

TEST_F(BrowsedLibrary, TheSearchNarrowsThePanesAndTheChoiceStays) {
    browser.selectValues(0, {text("Jazz")});
    library.shownFilterChanged();
    ASSERT_EQ(shown(), "bce");

    library.search("Ann");
    EXPECT_EQ(shown(), "b");
    // The search leaves Ann's three songs, and that is what reaches the first pane. The Jazz
    // choice then passes just "b", so the artist pane has one row.
    EXPECT_EQ(browser.songsReaching(0), 3u);
    EXPECT_EQ(browser.rows(1).size(), 1u);
    library.search("");
    EXPECT_EQ(shown(), "bce");
}

TEST_F(BrowsedLibrary, APlaylistInItsOwnOrderIsBrowsedAndEditedByItsEntries) {
    library.showList(1);
    // Entries 5, 1, 3, 1 read as b, f, d, f: playlist order, with the repeated song shown twice.
    ASSERT_EQ(shown(), "bfdf");
    browser.selectValues(0, {text("Rock")});
    library.shownFilterChanged();
    ASSERT_EQ(shown(), "fdf");

    // Rows are the shown ones: the second "f" moves before "d".
    EXPECT_EQ(library.movePlaylistItems({2}, 1), std::vector<int>{1});
    // Shown row 2 moved to row 1, turning f d f into f f d.
    EXPECT_EQ(shown(), "ffd");
    EXPECT_TRUE(library.removeFromShownPlaylist({0}));
    // Removing row 0 took out one entry of "f" and left the other. Clearing the choice brings back
    // "b", which was hidden during the edits and kept its place.
    browser.selectValues(0, {});
    library.shownFilterChanged();
    EXPECT_EQ(shown(), "bfd");
}

TEST_F(BrowsedLibrary, SongsRemovedFromTheLibraryLeaveTheTableAndThePanes) {
    browser.selectValues(1, {text("Bob")});
    library.shownFilterChanged();
    ASSERT_EQ(shown(), "ae");

    library.removeSongs({library.records()[0]});
    EXPECT_EQ(shown(), "e");
    // Six songs less the removed "a"; the count covers all artists, not just the chosen Bob.
    EXPECT_EQ(browser.songsReaching(0), 5u);
}

TEST_F(BrowsedLibrary, WithoutTheFilterTheWholeSourceIsShownAgain) {
    browser.selectValues(0, {text("Rock")});
    library.shownFilterChanged();
    // Detaching the filter shows everything although Rock is still chosen in the browser.
    library.setShownFilter(nullptr);
    EXPECT_EQ(shown(), "abcdef");
}

} // namespace
