#pragma once
// A playlist shown in its own order: the songs its entries name, and for each shown row the
// entry it came from, so that a move of shown rows becomes a move of entries.

#include "app/library/SongObj.h"

#include <cstddef>
#include <vector>

namespace quavera {

struct PlaylistSongs {
    SongList songs;
    std::vector<std::size_t> entryOf; // one per song: the index of the entry that named it
};

// For each entry in order, every song of fullArray (in library order) with that "Track ID",
// as buildSongList gives them.
PlaylistSongs songsInPlaylistOrder(const SongList& fullArray, const TrackItems& entries);

// Moves the entries at the given indices (in their present order) so that they stand before
// the entry that was at `before` (entries.size(): at the end). Returns the moved entries' new
// indices.
std::vector<std::size_t> moveEntries(TrackItems& entries, std::vector<std::size_t> moving,
                                     std::size_t before);

// Erases the entries at the given indices (any order; repeats and indices past the end are
// ignored); the others keep their order.
void eraseEntries(TrackItems& entries, std::vector<std::size_t> gone);

} // namespace quavera
