#pragma once
// The albums of the shown songs, as the album grid shows them: one cell per album. No widgets.

#include "app/browse/ReadingKeys.h"
#include "app/library/SongObj.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quavera {

struct AlbumCell {
    std::string album;
    // The album artist, else the artist of its songs; empty for a compilation, whose songs
    // are by many.
    std::string artist;
    bool compilation = false;
    // The cell's songs are places [first, first + count) of the grid's song places.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// One cell per album of songs: a compilation's songs by album title, the others by album and
// album artist (else artist), so two artists' "Greatest Hits" stay apart. Cells are ordered by
// artist, then album, in reading order; compilations after every artist.
//
// A cell keeps where its songs stand in the list, not the songs: the grid is made again at each
// search, and is only asked for an album's songs when it is played.
class AlbumGrid {
public:
    AlbumGrid() = default;
    AlbumGrid(SongList songs, ReadingKeys& readingKeys);

    const std::vector<AlbumCell>& cells() const { return cells_; }
    const SongList& songs() const { return songs_; }
    // The cell's songs by disc, then track number; songs without numbers keep their shown
    // order after them.
    SongList songsInPlayOrder(std::size_t cell) const;
    // The song whose cover stands for the album: its first in shown order.
    const SongRef& coverSong(std::size_t cell) const;

private:
    SongList songs_;
    std::vector<AlbumCell> cells_;
    // Places in songs_, grouped by cell, shown order within each.
    std::vector<std::uint32_t> places_;
};

} // namespace quavera
