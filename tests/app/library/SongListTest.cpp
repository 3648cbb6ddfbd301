/*
 * Checks how a list of songs is put together, shown, narrowed by search and sorted.
 * buildSongList() turns a playlist's entries into a list of shared song records;
 * Library::showList() makes such a list the shown one, and search() and sortWithDescriptor() then
 * work within that source. The search text stays when another list is shown, while a playlist
 * comes up in its own order until it is sorted by a column. Texts are folded before they are
 * matched, so case and Latin accents do not count.
 */
#include "app/library/SongList.h"

#include "app/library/Library.h"
#include "app/library/SongSort.h"
#include "app/library/TextMatch.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

using namespace quavera;

// Time and size are the same for every song made here, so sorting by time is a tie, and a search
// for 1234 can show that numbers are not matched. The default artist and path are shared too: a
// search word found in "Artist" or "/Music/a.mp3" would match each song that keeps them.
SongRef song(std::int64_t id, std::string name, std::string artist = "Artist",
             std::string fpath = "/Music/a.mp3", std::int64_t rating = 0) {
    auto s = std::make_shared<SongObj>();
    auto& p = s->properties();
    p.trackID = Number(id);
    p.name = std::move(name);
    p.artist = std::move(artist);
    p.fpath = std::move(fpath);
    p.rating = Number(rating);
    p.time = Number(1234);
    p.size = Number(std::int64_t{5678});
    return s;
}

std::vector<std::string> names(const SongList& list) {
    std::vector<std::string> out;
    for (const auto& s : list) {
        out.push_back(s->properties().name);
    }
    return out;
}

TrackItems ids(std::initializer_list<std::int64_t> values) {
    TrackItems items;
    for (const auto v : values) {
        items.push_back({Number(v)});
    }
    return items;
}

// --- building a playlist's song list

struct BuildCase {
    const char* name;
    TrackItems entries;
    std::vector<std::string> expected;
};

class BuildSongList : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildSongList, FollowsItemOrderThenLibraryOrder) {
    const SongList full = {song(1, "one"), song(2, "two-a"), song(3, "three"), song(2, "two-b"),
                           song(0, "zero")};
    EXPECT_EQ(names(buildSongList(full, GetParam().entries)), GetParam().expected);
}

// IDs are cut to 32-bit integers before comparing: 2^32 + 3 keeps its low half, 3, and 3.9 loses
// its fraction, so both find "three". An item without an ID reads as 0 and finds "zero". A song
// named twice is listed twice, and an unknown ID is passed over without leaving a gap.
INSTANTIATE_TEST_SUITE_P(
    Library, BuildSongList,
    testing::Values(
        BuildCase{"ItemOrder", ids({3, 1}), {"three", "one"}},
        BuildCase{"SharedTrackIDGivesEveryMatchInLibraryOrder", ids({2}), {"two-a", "two-b"}},
        BuildCase{"ItemNamingASongTwice", ids({1, 3, 1}), {"one", "three", "one"}},
        BuildCase{"UnknownIDAddsNothing", ids({42, 3}), {"three"}},
        BuildCase{"ItemWithoutTrackIDMatchesZero", TrackItems{TrackItem{}}, {"zero"}},
        BuildCase{"ComparedAs32BitIntegers", ids({(std::int64_t{1} << 32) + 3}), {"three"}},
        BuildCase{"RealTrackIDIsTruncated", TrackItems{{Number(3.9)}}, {"three"}},
        BuildCase{"NoEntries", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A table with a place for each ID from the lowest to the highest would need two billion places
// here, and a negative ID cannot serve as an index as it stands. ID 6 names no song and adds
// nothing.
TEST(BuildSongListIndex, SparseAndNegativeIDs) {
    const SongList full = {song(2000000000, "big"), song(-7, "negative"), song(5, "five"),
                           song(-7, "negative-2")};
    EXPECT_EQ(names(buildSongList(full, ids({5, -7, 2000000000, 6}))),
              (std::vector<std::string>{"five", "negative", "negative-2", "big"}));
}

// The library's IDs already ascend here, where a lookup could take a shorter way; the result must
// still follow the entries, with both songs of ID 2 in library order and nothing for 0.
TEST(BuildSongListIndex, IDsAlreadyInOrder) {
    const SongList full = {song(1, "a"), song(2, "b"), song(2, "c"), song(9, "d")};
    EXPECT_EQ(names(buildSongList(full, ids({9, 2, 0, 1}))),
              (std::vector<std::string>{"d", "b", "c", "a"}));
}

// U+FB01, the fi ligature, must match the two letters f and i, and U+212A, the Kelvin sign, the
// letter k. The literals are split after the sign because e is a hex digit and would be read as
// part of the escape.
TEST(SearchFolding, LigaturesAndKelvinSignMatchTheirLetters) {
    const SongList full = {song(1, "\xEF\xAC\x81rst"),
                           song(2, "\xE2\x84\xAA"
                                   "elvin"),
                           song(3, "plain")};
    EXPECT_EQ(names(searchSongs(full, "FIRST")), (std::vector<std::string>{"\xEF\xAC\x81rst"}));
    EXPECT_EQ(names(searchSongs(full, "kelvin")), (std::vector<std::string>{"\xE2\x84\xAA"
                                                                            "elvin"}));
}

// Latin letters fold through a table made once; the result must be the one the general path
// gives (which a character outside the table forces), for every such letter alone, between
// others, and before a combining accent.
TEST(SearchFolding, LatinLettersFoldAsTheGeneralPathFoldsThem) {
    // The Kelvin sign lies outside the table, so adding it sends the whole text down the general
    // path. It folds to k, hence the k added to the table's result on the other side.
    const std::string kelvinSign = "\xE2\x84\xAA";
    for (char32_t c = 0x80; c < 0x250; ++c) {
        const std::string letter = QString::fromUcs4(&c, 1).toStdString();
        for (const std::string& text :
             {letter, "Ab" + letter + "Z" + letter, letter + "\xCC\x81"}) {
            EXPECT_EQ(searchFoldOf(text) + "k", searchFoldOf(text + kelvinSign))
                << "U+" << std::hex << unsigned(c);
        }
    }
}

// By name, C follows b because case is ignored; plain byte order would put it first. The playlist
// names song 1 twice and shows it twice. Sorting by a column ends its own order, and
// showInOwnOrder() goes back to the entries, so the sort must not have rewritten them.
TEST(ShowList, TheLibrarysOwnListIsShownByNameAPlaylistInItsOwnOrder) {
    Library library;
    library.fullArray() = {song(1, "b"), song(2, "a"), song(3, "C")};
    PlayList all;
    // The image is what sets the library's own list apart here; a new PlayList starts with the
    // plain playlist image.
    all.properties().img = Image{std::string(image::library)};
    all.properties().entries = ids({1, 2, 3});
    PlayList mix;
    mix.properties().entries = ids({3, 1, 2, 1});
    library.playLists() = {all, mix};
    library.showList(0);
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_FALSE(library.shownInOwnOrder());
    library.showList(1);
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"C", "b", "a", "b"}));
    EXPECT_TRUE(library.shownInOwnOrder());
    library.sortWithDescriptor({"name", true});
    EXPECT_FALSE(library.shownInOwnOrder());
    library.showInOwnOrder();
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"C", "b", "a", "b"}));
}

// The library (Bee, Ant, Cat, Dog) and a playlist of three of its songs.
Library libraryWithMix() {
    Library library;
    // Paths are bare numbers, so the search words below can hit names and artists alone.
    library.fullArray() = {song(1, "Bee", "Folk", "/1"), song(2, "Ant", "Folk", "/2"),
                           song(3, "Cat", "Rock", "/3"), song(4, "Dog", "Rock", "/4")};
    PlayList all;
    all.properties().img = Image{std::string(image::library)};
    all.properties().entries = ids({1, 2, 3, 4});
    PlayList mix;
    mix.properties().entries = ids({3, 1, 2});
    library.playLists() = {all, mix};
    return library;
}

TEST(SearchInSource, NarrowsTheShownSourceOnly) {
    Library library = libraryWithMix();
    library.showList(1);
    library.search("dog");
    EXPECT_TRUE(library.records().empty());     // in the library, not in the playlist
    library.sortWithDescriptor({"name", true}); // a playlist sorted by a column, too
    EXPECT_TRUE(library.records().empty());
    // Shortening the text widens the search, which must start again from the playlist and not from
    // the library, where Dog would match.
    library.search("do");
    EXPECT_TRUE(library.records().empty());
    // The text stays in force when the source changes, so the library comes up narrowed to "do".
    library.showList(0);
    EXPECT_EQ(names(library.records()), std::vector<std::string>{"Dog"});
}

// Clearing the search must bring back more than the songs: the library returns in its descending
// name sort, Dog to Ant, and the playlist in its own order, Cat, Bee, Ant, untouched by that sort.
TEST(SearchInSource, StaysAcrossSourcesAndClearingShowsTheSourceAsItWas) {
    Library library = libraryWithMix();
    library.showList(0);
    library.sortWithDescriptor({"name", false});
    library.search("cat");
    EXPECT_EQ(names(library.records()), std::vector<std::string>{"Cat"});
    library.search("");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Dog", "Cat", "Bee", "Ant"}));
    library.search("folk");
    library.showList(1);
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Bee", "Ant"}));
    EXPECT_TRUE(library.shownInOwnOrder());
    library.search("");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Cat", "Bee", "Ant"}));
}

// Row numbers are those of the narrowed list, where Ant is row 1, while among the entries 3, 1, 2
// it is the third. Moving it before Bee gives 3, 2, 1: Cat, which the search hides, keeps its
// place at the front.
TEST(SearchInSource, MovingFoundSongsMovesThemInThePlaylist) {
    Library library = libraryWithMix();
    library.showList(1);
    library.search("folk");
    ASSERT_EQ(names(library.records()), (std::vector<std::string>{"Bee", "Ant"}));
    EXPECT_EQ(library.movePlaylistItems({1}, 0), std::vector<int>{0});
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Ant", "Bee"}));
    library.search("");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Cat", "Ant", "Bee"}));
}

TEST(ShowList, RowNamingNoPlaylistShowsNothing) {
    Library library;
    library.fullArray() = {song(1, "b")};
    // Fills the shown list with the library's song first, so the empty results below show that
    // showList() clears it.
    library.search("");
    library.showList(-1);
    EXPECT_TRUE(library.records().empty());
    library.showList(0);
    EXPECT_TRUE(library.records().empty());
}

// Lists hold shared pointers to the library's songs, so an edit through a shown row changes the
// one record there is.
TEST(ShowList, SharesRecordsWithTheLibrary) {
    Library library;
    library.fullArray() = {song(1, "b")};
    PlayList list;
    list.properties().entries = ids({1});
    library.playLists().push_back(list);
    library.showList(0);
    library.records()[0]->properties().name = "edited";
    EXPECT_EQ(library.fullArray()[0]->properties().name, "edited");
}

// --- search

struct SearchCase {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
};

class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsSongsContainingTheText) {
    Library library;
    // The later songs mix forms of the same letters: song 5 has a composed name but a decomposed
    // artist and path, song 6 a sharp s and the rating 80, songs 7 and 8 accents and strokes, and
    // song 9 voiced kana.
    library.fullArray() = {
        song(1, "Blue Train", "John Coltrane", "/Music/Jazz/blue.mp3"),
        song(2, "So What", "Miles Davis", "/Music/Jazz/What.m4a"),
        song(3, "Ελληνικά", "Σωκράτης", "/Music/World/greek.flac"),
        song(4, "Погода", "ДДТ", "/Music/Rock/pogoda.mp3"),
        song(5, "J\xC3\xB3ga", "Bjo\xCC\x88rk", "/Music/Bjo\xCC\x88rk/Jo\xCC\x81ga.m4a"),
        song(6, "Straße", "Kraftwerk", "/Music/Electronic/track6.mp3", 80),
        song(7, "\xC3\x89t\xC3\xA9", "Zo\xC3\xAB Keating", "/Music/7.flac"),
        song(8,
             "\xC5\x81\xC3\xB3"
             "d\xC5\xBA",
             "\xC3\x98ystein Sev\xC3\xA5g", "/Music/8.mp3"),
        song(9, "\xE3\x81\x8C\xE3\x81\xA3\xE3\x81\x93\xE3\x81\x86", "Band", "/Music/g.mp3"),
    };
    // No list has been shown, so the search covers the whole library and the result comes in the
    // default sort, by name.
    library.search(GetParam().text);
    EXPECT_EQ(names(library.records()), GetParam().expected);
}

// Search text and songs are folded the same way, so "Jo" with a grave accent becomes "jo" and
// finds both John and Jóga. A stroke through a letter goes too, and a sharp s becomes ss. Kana
// voicing is kept although it also decomposes into a mark: ka must not find ga, since they are
// different letters. A song matching in both name and path, as for "what", is listed once.
INSTANTIATE_TEST_SUITE_P(
    Library, Search,
    testing::Values(
        SearchCase{"EmptyTextGivesTheLibraryInTheCurrentSort",
                   "",
                   {"Blue Train", "\xC3\x89t\xC3\xA9", "J\xC3\xB3ga",
                    "\xC5\x81\xC3\xB3"
                    "d\xC5\xBA",
                    "So What", "Straße", "Ελληνικά", "Погода",
                    "\xE3\x81\x8C\xE3\x81\xA3\xE3\x81\x93\xE3\x81\x86"}},
        SearchCase{"LowerCase", "blue", {"Blue Train"}},
        SearchCase{"UpperCase", "BLUE", {"Blue Train"}},
        SearchCase{"FolderName", "jazz", {"Blue Train", "So What"}},
        SearchCase{"Extension", ".m4a", {"J\xC3\xB3ga", "So What"}},
        SearchCase{"SongListedOnceForSeveralMatches", "what", {"So What"}},
        SearchCase{"NumbersNeverMatch", "1234", {}}, SearchCase{"RatingNeverMatches", "80", {}},
        SearchCase{"GreekIgnoringCase", "ΕΛΛΗΝ", {"Ελληνικά"}},
        SearchCase{"GreekFinalSigma", "ΣΩΚΡΆΤΗΣ", {"Ελληνικά"}},
        SearchCase{"CyrillicIgnoringCase", "пОГОД", {"Погода"}},
        SearchCase{"ComposedTextFindsDecomposedPath", "Bj\xC3\xB6rk", {"J\xC3\xB3ga"}},
        SearchCase{"DecomposedTextFindsComposedName", "Jo\xCC\x81ga", {"J\xC3\xB3ga"}},
        SearchCase{"SharpSFoldsToSs", "STRASSE", {"Straße"}},
        SearchCase{"PlainLettersFindAccentedOnes", "zoe", {"\xC3\x89t\xC3\xA9"}},
        SearchCase{"PlainLettersFindAccentedCapitals", "ete", {"\xC3\x89t\xC3\xA9"}},
        SearchCase{"AccentedTextFindsPlainLetters", "J\xC3\xB6hn", {"Blue Train"}},
        SearchCase{"AccentedTextFindsOtherAccents", "J\xC3\xB2", {"Blue Train", "J\xC3\xB3ga"}},
        SearchCase{"LetterWithAStrokeByItsPlainLetter",
                   "oystein",
                   {"\xC5\x81\xC3\xB3"
                    "d\xC5\xBA"}},
        SearchCase{"AccentsAndStrokesIgnoredInCapitals",
                   "LODZ",
                   {"\xC5\x81\xC3\xB3"
                    "d\xC5\xBA"}},
        SearchCase{"KanaVoicingMakesAnotherLetter", "\xE3\x81\x8B", {}},
        SearchCase{"KanaFoundWithItsVoicing",
                   "\xE3\x81\x8C",
                   {"\xE3\x81\x8C\xE3\x81\xA3\xE3\x81\x93\xE3\x81\x86"}},
        SearchCase{"NoMatch", "xyzzy", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchKeepsResult, UntilTheNextSearch) {
    Library library;
    library.fullArray() = {song(1, "a"), song(2, "zz")};
    library.search("zz");
    EXPECT_EQ(library.records().size(), 1u);
    library.search("");
    EXPECT_EQ(library.records().size(), 2u);
}

// Songs c, b and a are by Mono Band, Abba and Zed Band. Artist descending and name ascending both
// give a, c for "band", so the last search, by artist ascending, is the one that tells a fresh
// sort from a leftover: c, a.
TEST(SearchKeepsResult, InTheCurrentSort) {
    Library library;
    library.fullArray() = {song(1, "c", "Mono Band"), song(2, "b", "Abba"),
                           song(3, "a", "Zed Band")};
    library.sortWithDescriptor({"artist", false});
    library.search("");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"a", "c", "b"}));
    library.search("band");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"a", "c"}));
    library.sortWithDescriptor({"name", true});
    library.search("band");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"a", "c"}));
    library.sortWithDescriptor({"artist", true});
    library.search("band");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"c", "a"}));
}

// The first search has folded the songs' texts; an edit that left old folded texts in use would
// still find "blue" and miss "RED".
TEST(SearchFolding, CellEditsKeepTheFoldedTextsCurrent) {
    Library library;
    library.fullArray() = {song(1, "Blue Train"), song(2, "So What")};
    library.search("blue");
    ASSERT_EQ(names(library.records()), (std::vector<std::string>{"Blue Train"}));
    library.setSongValue(std::string("Red Train"), "name", 0);
    library.search("blue");
    EXPECT_TRUE(library.records().empty());
    library.search("RED");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"Red Train"}));
    // Shows both songs again, since setSongValue() takes a row of the shown list: by name, row 1
    // is now So What.
    library.search("");
    library.setSongValue(
        std::string("Gr\xC3\xBC\xC3\x9F aus \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"), "comment",
        1);
    library.search("GR\xC3\x9C\xC3\x9F"); // upper-case Ü, then ß
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"So What"}));
    library.search("grUSS"); // typed without the diaeresis
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"So What"}));
    library.search("\xCE\x91\xCE\x98\xCE\x89\xCE\x9D"); // upper-case Greek
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"So What"}));
}

// The text is put straight into the record before the first search, under a key that is none of
// name, artist or path.
TEST(SearchOtherKeys, TextStoredUnderAnotherKeyMatches) {
    Library library;
    library.fullArray() = {song(1, "a"), song(2, "b")};
    library.fullArray()[1]->properties().setValue("comment", std::string("live at Newport"));
    library.search("newport");
    EXPECT_EQ(names(library.records()), (std::vector<std::string>{"b"}));
}

// --- sort

struct SortCase {
    const char* name;
    SortDescriptor sort;
    std::vector<std::string> expected;
};

class Sort : public testing::TestWithParam<SortCase> {};

TEST_P(Sort, OrdersTheShownList) {
    // The last two names differ in more than their encoding: song 5 ends in an accented e and song
    // 6 in a plain one, so they are not equal and the plain ending sorts first.
    SongList records = {
        song(1, "beta", "Zed", "/z/a.mp3", 20),
        song(2, "Alpha", "abba", "/a/z.mp3", 100),
        song(3, "alpha", "Abba", "/m/m.mp3", 0),
        song(4, "Beta", "zed", "/b/b.mp3", 60),
        song(5, "\xC3\x89t\xC3\xA9", "Zed", "/e/e.mp3", 50),
        song(6, "E\xCC\x81te", "abba", "/e/f.mp3", 20),
    };
    sortSongs(records, GetParam().sort);
    EXPECT_EQ(names(records), GetParam().expected);
}

// Equal songs keep their earlier order in both directions, so descending is not the ascending list
// reversed: by artist, the three songs by Zed stay in list order whether they come last or first.
// Ratings sort as 100 minus the rating, so ascending runs from 100 down to 0. An unknown key makes
// all songs equal and leaves the list alone.
INSTANTIATE_TEST_SUITE_P(
    Library, Sort,
    testing::Values(
        SortCase{"NameIgnoringCaseEqualsKeepTheirOrder",
                 {"name", true},
                 {"Alpha", "alpha", "beta", "Beta", "E\xCC\x81te", "\xC3\x89t\xC3\xA9"}},
        SortCase{"NameDescendingEqualsKeepTheirOrder",
                 {"name", false},
                 {"\xC3\x89t\xC3\xA9", "E\xCC\x81te", "beta", "Beta", "Alpha", "alpha"}},
        SortCase{"ArtistStableForEqualArtists",
                 {"artist", true},
                 {"Alpha", "alpha", "E\xCC\x81te", "beta", "Beta", "\xC3\x89t\xC3\xA9"}},
        SortCase{"ArtistDescendingKeepsEqualsInOrder",
                 {"artist", false},
                 {"beta", "Beta", "\xC3\x89t\xC3\xA9", "Alpha", "alpha", "E\xCC\x81te"}},
        SortCase{"RatingBestFirstUnratedLast",
                 {"rating", true},
                 {"Alpha", "Beta", "\xC3\x89t\xC3\xA9", "beta", "E\xCC\x81te", "alpha"}},
        SortCase{"RatingDescending",
                 {"rating", false},
                 {"alpha", "beta", "E\xCC\x81te", "\xC3\x89t\xC3\xA9", "Beta", "Alpha"}},
        SortCase{"FpathByWholePath",
                 {"fpath", true},
                 {"Alpha", "Beta", "\xC3\x89t\xC3\xA9", "E\xCC\x81te", "alpha", "beta"}},
        SortCase{"EqualTimesKeepOrder",
                 {"time", true},
                 {"beta", "Alpha", "alpha", "Beta", "\xC3\x89t\xC3\xA9", "E\xCC\x81te"}},
        SortCase{"UnknownKeyKeepsOrder",
                 {"bogus", false},
                 {"beta", "Alpha", "alpha", "Beta", "\xC3\x89t\xC3\xA9", "E\xCC\x81te"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- an album in its running order

SongRef onAlbum(std::string name, std::string artist, std::string album, int disc, int track) {
    // Names in the test below spell out the place: B1-10 is Beta, disc 1, track 10.
    auto s = song(0, std::move(name), std::move(artist));
    s->properties().album = std::move(album);
    s->properties().discNumber = Number(disc);
    s->properties().trackNumber = Number(track);
    return s;
}

class SortByAlbum : public testing::TestWithParam<SortCase> {};

TEST_P(SortByAlbum, RunsEachAlbumByDiscAndTrack) {
    SongList records = {
        onAlbum("B2-1", "Zed", "Beta", 2, 1),   onAlbum("A1-2", "Zed", "Alpha", 1, 2),
        onAlbum("B1-10", "Zed", "Beta", 1, 10), onAlbum("A1-1", "Zed", "Alpha", 1, 1),
        onAlbum("B1-2", "Zed", "Beta", 1, 2),   onAlbum("G1", "Abba", "Gamma", 0, 1),
    };
    sortSongs(records, GetParam().sort);
    EXPECT_EQ(names(records), GetParam().expected);
}

// The direction turns round the sorted key alone. Albums descending go Gamma, Beta, Alpha, yet
// Beta still runs 1-2, 1-10, 2-1: disc first, then track by value, so 10 follows 2. Artists
// descending put Zed before Abba, with Zed's albums still going Alpha, Beta.
INSTANTIATE_TEST_SUITE_P(Library, SortByAlbum,
                         testing::Values(SortCase{"Album",
                                                  {"album", true},
                                                  {"A1-1", "A1-2", "B1-2", "B1-10", "B2-1", "G1"}},
                                         SortCase{"AlbumDescendingTracksStillRunForward",
                                                  {"album", false},
                                                  {"G1", "B1-2", "B1-10", "B2-1", "A1-1", "A1-2"}},
                                         SortCase{"ArtistThenAlbums",
                                                  {"artist", true},
                                                  {"G1", "A1-1", "A1-2", "B1-2", "B1-10", "B2-1"}},
                                         SortCase{"ArtistDescendingAlbumsStillRunForward",
                                                  {"artist", false},
                                                  {"A1-1", "A1-2", "B1-2", "B1-10", "B2-1", "G1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- sorting as people read: numbers by value, digits in texts by value

SongRef measured(std::string name, std::int64_t time, Number size, std::int64_t id) {
    auto s = song(id, std::move(name));
    s->properties().time = Number(time);
    s->properties().size = size;
    return s;
}

class SortAsRead : public testing::TestWithParam<SortCase> {};

TEST_P(SortAsRead, OrdersTheShownList) {
    // Values are picked so that comparing them as text goes wrong: 120000 would come before 200,
    // and ID 10 before 2. Sizes mix integers and reals, from 1.5 to 2e9. Two pairs share time and
    // size, 10 Songs with fun. and apple with 2 Songs, to show that ties keep their order.
    SongList records = {
        measured("10 Songs", 65000, Number(2e9), 10),
        measured("apple", 9000, Number(std::int64_t{300}), 9),
        measured("Young The Giant", 120000, Number(std::int64_t{5000000}), 100),
        measured("2 Songs", 9000, Number(std::int64_t{300}), 2),
        measured("Apple", 200, Number(1.5), 50),
        measured("fun.", 65000, Number(2e9), 11),
    };
    sortSongs(records, GetParam().sort);
    EXPECT_EQ(names(records), GetParam().expected);
}

// Digits inside a name count as a number, so 2 Songs comes before 10 Songs; apple and Apple are
// equal and stay in list order in both directions.
INSTANTIATE_TEST_SUITE_P(
    Library, SortAsRead,
    testing::Values(SortCase{"DigitsByValueAndCaseTogether",
                             {"name", true},
                             {"2 Songs", "10 Songs", "apple", "Apple", "fun.", "Young The Giant"}},
                    SortCase{"NameDescending",
                             {"name", false},
                             {"Young The Giant", "fun.", "apple", "Apple", "10 Songs", "2 Songs"}},
                    SortCase{"TimeByValue",
                             {"time", true},
                             {"Apple", "apple", "2 Songs", "10 Songs", "fun.", "Young The Giant"}},
                    SortCase{"TimeDescendingEqualsKeepTheirOrder",
                             {"time", false},
                             {"Young The Giant", "10 Songs", "fun.", "apple", "2 Songs", "Apple"}},
                    SortCase{"SizeByValueIntegersAndReals",
                             {"size", true},
                             {"Apple", "apple", "2 Songs", "Young The Giant", "10 Songs", "fun."}},
                    SortCase{"TrackIDByValue",
                             {"Track ID", true},
                             {"2 Songs", "apple", "10 Songs", "fun.", "Apple", "Young The Giant"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Song b has no Year and stays last in both directions; were the missing value sorted as 0,
// ascending would put it first.
TEST(SortAsRead, SongsWithoutAValueComeLast) {
    SongList records = {song(1, "a"), song(2, "b"), song(3, "c")};
    records[0]->properties().setValue("Year", Number(1999));
    records[2]->properties().setValue("Year", Number(1970));
    sortSongs(records, {"Year", true});
    EXPECT_EQ(names(records), (std::vector<std::string>{"c", "a", "b"}));
    sortSongs(records, {"Year", false});
    EXPECT_EQ(names(records), (std::vector<std::string>{"a", "c", "b"}));
}

// A click on the sorted column turns its direction round; a click on another column starts that
// one ascending.
TEST(SortAfterClick, TogglesOnlyAnAscendingColumn) {
    EXPECT_EQ(sortAfterClickOn({"name", true}, "name"), (SortDescriptor{"name", false}));
    EXPECT_EQ(sortAfterClickOn({"name", false}, "name"), (SortDescriptor{"name", true}));
    EXPECT_EQ(sortAfterClickOn({"name", true}, "time"), (SortDescriptor{"time", true}));
}

} // namespace
