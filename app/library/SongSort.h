#pragma once
// Ordering the shown list as people read it.

#include "app/library/SongObj.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quavera {

// A sort key (a song key, the identifier of a column) and its direction.
struct SortDescriptor {
    std::string key;
    bool ascending = true;
    bool operator==(const SortDescriptor&) const = default;
};

// Stable sort of records by the songs' values under sort.key: numbers ("time", "size",
// "Track ID", and 100 minus the stored "rating", so that the best-rated come first) by value;
// texts by the user's locale, ignoring case, with digits by value ("2 Songs" before
// "10 Songs"). Songs that compare equal keep their order, in either direction; songs with
// no value under the key come last. An album's songs run by disc and track number, and an
// artist's albums in order, each by disc and track, whichever way the albums or artists run.
void sortSongs(SongList& records, const SortDescriptor& sort);

// The same sort, keeping the collation of each text column between sorts: a sort by "name",
// "artist", "album" or "fpath" collates the texts of the whole library once, and again only
// after a text of a song it orders has changed.
class SongSorter {
public:
    void sort(SongList& records, const SortDescriptor& sort, const SongList& library);

private:
    std::array<std::uint32_t, 4> rankings_{};
};

// The sort a click on the header of column key asks for: the other direction when the list
// is sorted by that column ascending, else ascending.
SortDescriptor sortAfterClickOn(const SortDescriptor& current, std::string_view key);

} // namespace quavera
