/*
 * Checks ColumnBrowser by itself: songs go in through filterSongs, choices are made by value or by
 * row, and the tests read back the rows of each pane and which songs are kept. Each pane lists
 * what the panes before it let through, so a choice narrows the panes to its right and not its
 * own. Panes and kept songs are flattened to strings, which makes order and counts part of each
 * comparison.
 */
#include "app/browse/ColumnBrowser.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

// The defaulted fields come last, so most songs need just a name, genre, artist and album.
struct SongSpec {
    const char* name;
    const char* genre;
    const char* artist;
    const char* album;
    const char* albumArtist = "";
    bool compilation = false;
    const char* composer = "";
    const char* grouping = "";
};

SongRef song(const SongSpec& spec) {
    auto s = std::make_shared<SongObj>();
    SongProperties& p = s->properties();
    p.name = spec.name;
    p.genre = spec.genre;
    p.artist = spec.artist;
    p.album = spec.album;
    p.albumArtist = spec.albumArtist;
    p.traits.compilation = spec.compilation;
    p.composer = spec.composer;
    // An empty grouping is left unset, so the song counts as having no value in a Grouping pane.
    if (*spec.grouping) {
        p.setValue("Grouping", std::string(spec.grouping));
    }
    return s;
}

// Two compilations, an album artist, a song without a genre, texts that only a reading
// order puts right ("alpha" before "Beta Band", "Track 2" before "Track 10").
SongList collection() {
    return {
        song({"b1", "Rock", "Beta Band", "B1"}),
        song({"a1", "Rock", "alpha", "A1"}),
        song({"k1", "Jazz", "Miles", "Kind"}),
        song({"j1", "Jazz", "Various", "Jazz Hits", "", true}),
        song({"z1", "", "Zed", "Z", "Zed Group"}),
        song({"r1", "Rock", "Other", "Rock Hits", "", true}),
        song({"k2", "Jazz", "Miles", "Kind"}),
        song({"t10", "Jazz", "Miles", "Track 10"}),
        song({"t2", "Jazz", "Miles", "Track 2"}),
    };
}

// A pane as "value count" rows joined by "|"; <C> Compilations, <U> no value.
std::string paneText(const ColumnBrowser& browser, std::size_t pane) {
    std::string text;
    for (const PaneRow& row : browser.rows(pane)) {
        if (!text.empty()) {
            text += '|';
        }
        // Compilations and Unknown are told by their kind, not their text, so an artist really
        // called "Compilations" would still print as text.
        text += row.value->kind == PaneValue::Kind::Compilations ? "<C>"
                : row.value->kind == PaneValue::Kind::Unknown    ? "<U>"
                                                                 : row.value->text;
        text += ' ' + std::to_string(row.songs);
    }
    return text;
}

// keeps() takes a position in the list last given to filterSongs, so songs must be that same list
// in the same order.
std::string keptNames(const ColumnBrowser& browser, const SongList& songs) {
    std::string names;
    for (std::size_t at = 0; at < songs.size(); ++at) {
        if (browser.keeps(at)) {
            names += (names.empty() ? "" : " ") + songs[at]->properties().name;
        }
    }
    return names;
}

PaneValue text(const char* value) {
    return {PaneValue::Kind::Text, value};
}
const PaneValue compilations{PaneValue::Kind::Compilations, {}};

// One set of choices per pane, with the text expected for each pane afterwards and the names of
// the songs kept. An empty vector means no restriction.
struct BrowseCase {
    const char* name;
    std::vector<PaneValue> genres, artists, albums;
    const char* genrePane;
    const char* artistPane;
    const char* albumPane;
    const char* kept;
};

// googletest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the bytes of the struct.
void PrintTo(const BrowseCase& c, std::ostream* out) {
    *out << c.name;
}

class PanesFilter : public testing::TestWithParam<BrowseCase> {};

TEST_P(PanesFilter, EachPaneListsWhatThePanesBeforeLetThrough) {
    const BrowseCase& c = GetParam();
    const SongList songs = collection();
    ColumnBrowser browser;
    browser.filterSongs(songs);
    // Choices are made from left to right, so each value is picked among rows already narrowed by
    // the panes before it.
    browser.selectValues(0, c.genres);
    browser.selectValues(1, c.artists);
    browser.selectValues(2, c.albums);
    EXPECT_EQ(paneText(browser, 0), c.genrePane);
    EXPECT_EQ(paneText(browser, 1), c.artistPane);
    EXPECT_EQ(paneText(browser, 2), c.albumPane);
    EXPECT_EQ(keptNames(browser, songs), c.kept);
}

// Compilations come first in the artist pane and songs without a value last in the genre pane.
// With nothing chosen the artist counts 2, 1, 1, 4 and 1 add up to all nine songs. Several values
// in one pane widen the choice: Rock and Jazz together let eight songs through, two of them from
// compilations. In AllThreePanes the album pane still lists all of Miles's albums beside the
// chosen Kind, while just k1 and k2 are kept. Kept songs stay in input order. googletest accepts
// only letters, digits and underscores in case names.
INSTANTIATE_TEST_SUITE_P(
    Selections, PanesFilter,
    testing::Values(BrowseCase{"NothingChosenShowsEverything",
                               {},
                               {},
                               {},
                               "Jazz 5|Rock 3|<U> 1",
                               "<C> 2|alpha 1|Beta Band 1|Miles 4|Zed Group 1",
                               "A1 1|B1 1|Jazz Hits 1|Kind 2|Rock Hits 1|Track 2 1|Track 10 1|Z 1",
                               "b1 a1 k1 j1 z1 r1 k2 t10 t2"},
                    BrowseCase{"AGenreNarrowsArtistsAndAlbums",
                               {text("Rock")},
                               {},
                               {},
                               "Jazz 5|Rock 3|<U> 1",
                               "<C> 1|alpha 1|Beta Band 1",
                               "A1 1|B1 1|Rock Hits 1",
                               "b1 a1 r1"},
                    BrowseCase{"CompilationsAcrossTwoGenres",
                               {text("Rock"), text("Jazz")},
                               {compilations},
                               {},
                               "Jazz 5|Rock 3|<U> 1",
                               "<C> 2|alpha 1|Beta Band 1|Miles 4",
                               "Jazz Hits 1|Rock Hits 1",
                               "j1 r1"},
                    BrowseCase{"AlbumArtistStandsForTheArtist",
                               {},
                               {text("Zed Group")},
                               {},
                               "Jazz 5|Rock 3|<U> 1",
                               "<C> 2|alpha 1|Beta Band 1|Miles 4|Zed Group 1",
                               "Z 1",
                               "z1"},
                    BrowseCase{"AllThreePanes",
                               {text("Jazz")},
                               {text("Miles")},
                               {text("Kind")},
                               "Jazz 5|Rock 3|<U> 1",
                               "<C> 1|Miles 4",
                               "Kind 2|Track 2 1|Track 10 1",
                               "k1 k2"}),
    [](const testing::TestParamInfo<BrowseCase>& info) { return info.param.name; });

TEST(ColumnBrowser, AChoiceTheNewGenreHidesIsDroppedAndTheArtistPaneShowsAll) {
    const SongList songs = collection();
    ColumnBrowser browser;
    browser.filterSongs(songs);
    browser.selectValues(0, {text("Rock")});
    browser.selectValues(1, {text("alpha")});
    ASSERT_EQ(keptNames(browser, songs), "a1");

    // alpha has no Jazz song, so that choice disappears with its row. A pane without a choice lets
    // everything through, which leaves all five Jazz songs and not an empty result.
    browser.selectValues(0, {text("Jazz")});
    EXPECT_TRUE(browser.selectedValues(1).empty());
    EXPECT_EQ(keptNames(browser, songs), "k1 j1 k2 t10 t2");
}

TEST(ColumnBrowser, RowsChosenByPositionAreTheRowsShown) {
    const SongList songs = collection();
    ColumnBrowser browser;
    browser.filterSongs(songs);
    browser.select(1, {0, 3}); // Compilations and Miles
    EXPECT_EQ(browser.selectedRows(1), (std::vector<std::size_t>{0, 3}));
    // The artist rows are Compilations, alpha, Beta Band, Miles and Zed Group, so rows 0 and 3
    // give two compilation songs and four by Miles.
    EXPECT_EQ(keptNames(browser, songs), "k1 j1 r1 k2 t10 t2");
    // Counts what passes panes 0 and 1, here 2 + 4 songs, before any album choice.
    EXPECT_EQ(browser.songsReaching(2), 6u);
    // Choosing no rows lifts the restriction instead of keeping nothing.
    browser.select(1, {});
    EXPECT_EQ(browser.songsKept(), songs.size());
}

TEST(ColumnBrowser, ChoicesStayWhileTheirValuesRemainAmongNewSongs) {
    const SongList songs = collection();
    ColumnBrowser browser;
    browser.filterSongs(songs);
    browser.selectValues(0, {text("Jazz")});
    // Two albums are chosen so that one can vanish later while the other remains.
    browser.selectValues(2, {text("Kind"), text("Jazz Hits")});

    // A search leaves only some songs, in another order.
    const SongList searched = {songs[6], songs[3], songs[0]};
    browser.filterSongs(searched);
    // Jazz is still present, through k2 and j1, so the choice survives the new list.
    EXPECT_EQ(browser.selectedValues(0), std::vector<PaneValue>{text("Jazz")});
    // b1 is Rock and drops out; the others follow the order of the searched list, not that of the
    // collection.
    EXPECT_EQ(keptNames(browser, searched), "k2 j1");

    // Kind gone: Jazz Hits stays chosen alone.
    browser.filterSongs({songs[3], songs[0]});
    // Only the value without songs leaves the choice; the rest of the pane's choice is untouched.
    EXPECT_EQ(browser.selectedValues(2), std::vector<PaneValue>{text("Jazz Hits")});
}

TEST(ColumnBrowser, ComposerAndGroupingPanesKeepTheAlbumChoice) {
    const SongList songs = {
        song({"s1", "Classical", "Orchestra", "Symphonies", "", false, "Mahler", "Adagio"}),
        song({"s2", "Classical", "Orchestra", "Symphonies", "", false, "Bruckner", "Scherzo"}),
        song({"s3", "Classical", "Quartet", "Quartets", "", false, "Mahler", ""}),
    };
    ColumnBrowser browser;
    browser.filterSongs(songs);
    // Pane 2 shows albums by default, and the field change below leaves Album in that position.
    browser.selectValues(2, {text("Symphonies")});

    browser.setFields({BrowseField::Grouping, BrowseField::Composer, BrowseField::Album});
    // s3 has no grouping and is counted in the last row. All three songs appear although
    // Symphonies is chosen, since a choice does not narrow the panes to its left.
    EXPECT_EQ(paneText(browser, 0), "Adagio 1|Scherzo 1|<U> 1");
    // Mahler counts s1 and s3, even though s3 is outside the chosen album.
    EXPECT_EQ(paneText(browser, 1), "Bruckner 1|Mahler 2");
    EXPECT_EQ(browser.selectedValues(2), std::vector<PaneValue>{text("Symphonies")});
    browser.selectValues(1, {text("Mahler")});
    // Mahler alone would keep s1 and s3, Symphonies alone s1 and s2; the panes combine, so s1 is
    // left.
    EXPECT_EQ(keptNames(browser, songs), "s1");
}

TEST(ColumnBrowser, TellsEachChange) {
    ColumnBrowser browser;
    int told = 0;
    browser.setChanged([&] { ++told; });
    // The list is a temporary that is gone after this statement, while the calls below still act
    // on the browser.
    browser.filterSongs(collection());
    browser.select(0, {1});
    browser.setFields({BrowseField::Artist, BrowseField::Album});
    // One notice for each of the three calls: new songs, a new choice, new fields. The last also
    // reduces the panes to two and drops the chosen genre's field, yet tells once.
    EXPECT_EQ(told, 3);
}

} // namespace
