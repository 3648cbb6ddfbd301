#pragma once
// The albums of the shown songs, as the album grid shows them: one cell per album, each with
// its songs in play order. No widgets.

#include "app/browse/ReadingKeys.h"
#include "app/library/SongObj.h"

#include <string>
#include <vector>

namespace quavera {

struct AlbumCell {
    std::string album;
    // The album artist, else the artist of its songs; empty for a compilation, whose songs
    // are by many.
    std::string artist;
    bool compilation = false;
    // By disc, then track number; songs without numbers keep their shown order after them.
    SongList songs;
};

// One cell per album of songs: a compilation's songs by album title, the others by album and
// album artist (else artist), so two artists' "Greatest Hits" stay apart. Ordered by artist,
// then album, in reading order; compilations after every artist.
std::vector<AlbumCell> albumCells(const SongList& songs, ReadingKeys& readingKeys);

} // namespace quavera
