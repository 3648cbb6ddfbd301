#pragma once
// The operations that build and order the shown list: pure functions over song lists.

#include "app/library/SongObj.h"

#include <string>
#include <string_view>

namespace quavera {

// A sort key (a song key, the identifier of a column) and its direction.
struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

// The songs a playlist's entries name: for each item in order, every song of fullArray (in
// library order) whose "Track ID" equals the item's, both read as 32-bit integers. An item
// without "Track ID" reads as 0. Runs over an index, not item-by-song.
SongList buildSongList(const SongList& fullArray, const TrackItems& entries);

// The songs of fullArray (in library order) one of whose text values ("name", "artist",
// "album", "fpath", and any other text stored) contains text, ignoring case. Numbers and
// images never match. An empty text gives the whole library.
SongList searchSongs(const SongList& fullArray, std::string_view text);

// Stable sort of records by the value the songs' keyed lookup (valueForUndefinedKey) gives
// for sort.key: texts by character, case-sensitively, upper before lower case; "rating" by
// 100 minus the stored rating. Keys with no value compare equal, so the order stays.
void sortSongs(SongList& records, const SortDescriptor& sort);

} // namespace quavera
