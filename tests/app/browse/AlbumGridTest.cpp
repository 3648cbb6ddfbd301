/*
 * Checks how AlbumGrid gathers songs into album cells, and the order of the cells and of the songs
 * inside them. A small builder makes songs from literals, and a grid is flattened to one line of
 * text per cell, so a single comparison covers grouping, cell order and play order.
 */
#include "app/browse/AlbumGrid.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera;

SongRef song(const char* name, const char* album, const char* artist, int disc = 0, int track = 0,
             const char* albumArtist = "", bool compilation = false) {
    auto s = std::make_shared<SongObj>();
    SongProperties& p = s->properties();
    p.name = name;
    p.album = album;
    p.artist = artist;
    p.albumArtist = albumArtist;
    // Zero leaves the number unset instead of storing 0, which is how a test makes a song without
    // a disc or track.
    if (disc > 0) {
        p.discNumber = Number(disc);
    }
    if (track > 0) {
        p.trackNumber = Number(track);
    }
    p.traits.compilation = compilation;
    return s;
}

// Each cell as "artist/album: songs", "*" standing for a compilation's artist.
std::vector<std::string> described(const AlbumGrid& grid) {
    std::vector<std::string> out;
    // Walks by index because songsInPlayOrder takes the cell's position in cells().
    for (std::size_t c = 0; c < grid.cells().size(); ++c) {
        const AlbumCell& cell = grid.cells()[c];
        std::string text = (cell.compilation ? "*" : cell.artist) + "/" + cell.album + ":";
        for (const SongRef& s : grid.songsInPlayOrder(c)) {
            text += " " + s->properties().name;
        }
        out.push_back(text);
    }
    return out;
}

TEST(AlbumGrid, AlbumsByArtistThenTitleInReadingOrderWithSongsInPlayOrder) {
    // The songs are deliberately out of order. Two albums share the title "Greatest Hits" but
    // differ in artist, "guest" has Ann as album artist, the two "Summer Mix" songs differ in
    // artist but are marked as a compilation, and "loose" has no disc or track.
    const SongList songs = {
        song("b2", "Blue", "bob", 1, 2),
        song("hits-z", "Greatest Hits", "Zed"),
        song("b10", "Blue", "bob", 1, 10),
        song("mix1", "Summer Mix", "Ann", 1, 1, "", true),
        song("hits-a", "Greatest Hits", "Ann"),
        song("d2-1", "Blue", "bob", 2, 1),
        song("b1", "Blue", "bob", 1, 1),
        song("loose", "Blue", "bob"),
        song("mix2", "Summer Mix", "Zed", 1, 2, "", true),
        song("guest", "Album 10", "Guest", 1, 1, "Ann"),
        song("ann2", "Album 2", "Ann"),
    };
    ReadingKeys keys;
    const AlbumGrid grid(songs, keys);
    // The album's cover is its first song's as shown, whatever its number.
    EXPECT_EQ(grid.coverSong(3)->properties().name, "b2");
    // Album 2 comes before Album 10 because digits compare by value, and lower-case bob falls
    // between Ann and Zed. The compilation forms one cell after the artists. Within Blue, disc 1
    // runs 1, 2, 10, then disc 2, then the unnumbered song.
    EXPECT_EQ(described(grid), (std::vector<std::string>{
                                   "Ann/Album 2: ann2",
                                   "Ann/Album 10: guest",
                                   "Ann/Greatest Hits: hits-a",
                                   "bob/Blue: b1 b2 b10 d2-1 loose",
                                   "Zed/Greatest Hits: hits-z",
                                   "*/Summer Mix: mix1 mix2",
                               }));
}

TEST(AlbumGrid, NoSongsNoCells) {
    ReadingKeys keys;
    EXPECT_TRUE(AlbumGrid({}, keys).cells().empty());
}

} // namespace
