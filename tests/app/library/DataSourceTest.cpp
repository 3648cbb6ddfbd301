/*
 * Checks what the library's tables show and accept, with each cell asked for by column key and row
 * number. The tests build a library of one song and one playlist, show the song with an empty
 * search, then read cells, or edit them and read back. An edit has to reach the stored song or
 * playlist, not just the cell.
 */
#include "app/library/Library.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

Library libraryWithOneSong(std::int64_t rating) {
    Library library;
    auto s = std::make_shared<SongObj>();
    s->properties().fpath = "/Music/Jazz/Blue Train.mp3";
    s->properties().name = "Blue Train";
    s->properties().rating = Number(rating);
    library.fullArray().push_back(s);
    // Rows count into the shown list, not the full array, so the song needs this empty search
    // before it can be asked for as row 0.
    library.search("");
    PlayList list;
    list.properties().pname = "Mix";
    library.playLists().push_back(list);
    return library;
}

struct StarCase {
    std::int64_t rating;
    const char* image;
};

class RatingColumn : public testing::TestWithParam<StarCase> {};

TEST_P(RatingColumn, ShowsStarsForExactRatings) {
    const Library library = libraryWithOneSong(GetParam().rating);
    EXPECT_EQ(library.songValue("rating", 0), PropertyValue(Image{GetParam().image}));
}

// Only exact steps of 20 from 20 to 100 have an image: 80 gives fourstar, while 0, 50 and 120 give
// an image with an empty name.
INSTANTIATE_TEST_SUITE_P(DataSource, RatingColumn,
                         testing::Values(StarCase{20, "onestar"}, StarCase{40, "twostar"},
                                         StarCase{60, "threestar"}, StarCase{80, "fourstar"},
                                         StarCase{100, "fivestar"}, StarCase{0, ""},
                                         StarCase{50, ""}, StarCase{120, ""}),
                         [](const auto& info) {
                             return "Rating" + std::to_string(info.param.rating);
                         });

TEST(DataSource, FpathColumnShowsTheFileName) {
    const Library library = libraryWithOneSong(0);
    EXPECT_EQ(library.songValue("fpath", 0), PropertyValue(std::string("Blue Train.mp3")));
    EXPECT_EQ(library.songValue("name", 0), PropertyValue(std::string("Blue Train")));
    // The time was never set, so this is the 1 that a new song starts with.
    EXPECT_EQ(library.songValue("time", 0), PropertyValue(Number(1)));
    // Row 1 is past the single shown song and gives an empty value.
    EXPECT_EQ(library.songValue("name", 1), PropertyValue());
}

TEST(DataSource, RowCounts) {
    const Library library = libraryWithOneSong(0);
    EXPECT_EQ(library.numberOfRowsInSongTable(), 1);
    EXPECT_EQ(library.numberOfRowsInSourceList(), 1);
}

TEST(DataSource, SongEditIsSeenThroughEveryList) {
    Library library = libraryWithOneSong(0);
    library.setSongValue(std::string("Giant Steps"), "name", 0);
    EXPECT_EQ(library.fullArray()[0]->properties().name, "Giant Steps");
    // The cell hands over text, which has to end up as the number 80 for the star image to match.
    library.setSongValue(std::string("80"), "rating", 0);
    EXPECT_EQ(library.songValue("rating", 0), PropertyValue(Image{"fourstar"}));
}

TEST(DataSource, PlaylistRenameChangesPname) {
    Library library = libraryWithOneSong(0);
    library.setPlayListValue(std::string("Road trip"), "pname", 0);
    EXPECT_EQ(library.playListValue("pname", 0), PropertyValue(std::string("Road trip")));
    EXPECT_EQ(library.playListValue("img", 0), PropertyValue(Image{"playlist"}));
}

} // namespace
