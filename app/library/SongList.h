#pragma once
// The operations that build and order the shown list: pure functions over song lists.

#include "app/library/SongObj.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quavera {

// The songs a playlist's entries name: for each item in order, every song of fullArray (in
// library order) whose "Track ID" equals the item's, both read as 32-bit integers. An item
// without "Track ID" reads as 0. Runs over an index, not item-by-song.
SongList buildSongList(const SongList& fullArray, const TrackItems& entries);

// Empties songs, dropping its references in an order that keeps a long list's release linear
// in time (a sorted list names records all over the heap).
void releaseSongs(SongList& songs);

// The positions in songs, rising, of the songs one of whose text values ("name", "artist",
// "album", "fpath", and any other text stored) contains text, ignoring case, accents and
// normalisation. Numbers and images never match. An empty text gives every position.
std::vector<std::uint32_t> searchPositions(const SongList& songs, std::string_view text);
// Those songs, in their order in songs.
SongList searchSongs(SongList songs, std::string_view text);

// Makes the search forms of songs[from] on, up to count songs, and returns where it stopped.
// A search makes any form still missing itself; making them ahead, a few at a time, keeps the
// first search as quick as the next.
std::size_t makeSearchForms(const SongList& songs, std::size_t from, std::size_t count);

} // namespace quavera
