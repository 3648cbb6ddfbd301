/*
 * Builds the shown list from a playlist's entries or a search text, and takes long lists apart
 * again. Building first collects positions and then copies the references through songsAt(), so
 * that each record can be asked for some steps before it is needed. Searching reads the search
 * form kept in each record, which makeSearchForms() can prepare in portions. The songs' own values
 * stay untouched; only use counts and kept forms change.
 */
#include "app/library/SongList.h"

#include "app/library/MemoryOrder.h"
#include "app/library/Prefetch.h"
#include "app/library/TextMatch.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace quavera {

namespace {

// The songs at these positions of songs, in the order given.
SongList songsAt(const SongList& songs, const std::vector<std::uint32_t>& positions) {
    SongList result;
    result.reserve(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // Copying a reference raises the use count, so that is the memory asked for ahead; the
        // last few positions have nothing left to announce.
        if (k + kReadAhead < positions.size()) {
            countSoon(songs[positions[k + kReadAhead]].get());
        }
        result.push_back(songs[positions[k]]);
    }
    return result;
}

} // namespace

SongList buildSongList(const SongList& fullArray, const TrackItems& entries) {
    // (Track ID, library position) pairs in order: equal IDs stay in library order.
    using Entry = std::pair<std::int32_t, std::uint32_t>;
    std::vector<Entry> index;
    index.reserve(fullArray.size());
    for (std::size_t i = 0; i < fullArray.size(); ++i) {
        if (i + kReadAhead < fullArray.size()) {
            readSoon(&fullArray[i + kReadAhead]->properties().trackID);
        }
        index.emplace_back(fullArray[i]->properties().trackID.intValue(),
                           static_cast<std::uint32_t>(i));
    }
    // Libraries usually list their tracks by rising ID already.
    if (!std::is_sorted(index.begin(), index.end())) {
        std::sort(index.begin(), index.end());
    }
    // IDs close together (the usual case) get a table from ID to their first index entry.
    std::vector<std::uint32_t> firstOf;
    const std::int64_t low = index.empty() ? 0 : index.front().first;
    // Worked out in 64 bits, as two 32-bit IDs can lie further apart than 32 bits hold.
    const std::int64_t span = index.empty() ? 0 : std::int64_t{index.back().first} - low + 1;
    // The table must stay in proportion to the songs: 1,000 songs allow a span of up to 5,024.
    // Wider IDs leave firstOf empty, which sends the lookups below to a binary search.
    if (!index.empty() && span <= 4 * static_cast<std::int64_t>(index.size()) + 1024) {
        firstOf.assign(static_cast<std::size_t>(span) + 1,
                       static_cast<std::uint32_t>(index.size()));
        // Backwards, so that of equal IDs the lowest entry is written last and stays. IDs 5, 5, 7
        // give the table 0, 3, 2, 3, where 3, the index size, means no song.
        for (std::size_t k = index.size(); k-- > 0;) {
            firstOf[static_cast<std::size_t>(index[k].first - low)] = static_cast<std::uint32_t>(k);
        }
    }
    // Library positions first, so that the songs' use counts can be asked for ahead.
    std::vector<std::uint32_t> positions;
    positions.reserve(entries.size());
    for (const auto& item : entries) {
        const std::int32_t id = item.intValue();
        std::size_t k;
        if (!firstOf.empty()) {
            if (id < low || id - low >= span) {
                continue;
            }
            k = firstOf[static_cast<std::size_t>(id - low)];
        } else {
            // No position is below 0, so this finds the first entry of the ID. If there is none,
            // the loop below stops at once.
            k = static_cast<std::size_t>(
                std::lower_bound(index.begin(), index.end(), Entry(id, 0)) - index.begin());
        }
        for (; k < index.size() && index[k].first == id; ++k) {
            positions.push_back(index[k].second);
        }
    }
    return songsAt(fullArray, positions);
}

void releaseSongs(SongList& songs) {
    const std::vector<std::uint32_t> order = memoryOrder(songs);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kReadAhead < order.size()) {
            countSoon(songs[order[k + kReadAhead]].get());
        }
        // The record itself goes only if this was its last reference. The list holds empty
        // references until clear().
        songs[order[k]].reset();
    }
    songs.clear();
}

std::vector<std::uint32_t> searchPositions(const SongList& songs, std::string_view text) {
    const SearchText search(text);
    std::vector<std::uint32_t> found;
    if (search.empty()) {
        found.resize(songs.size());
        std::iota(found.begin(), found.end(), 0u);
        return found;
    }
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // Two stages, because the address of the form's bytes lies in the record: the record is
        // asked for at twice the distance, its bytes when it should have arrived.
        if (i + 2 * kReadAhead < songs.size()) {
            songs[i + 2 * kReadAhead]->properties().searchFoldHeldSoon();
        }
        if (i + kReadAhead < songs.size()) {
            songs[i + kReadAhead]->properties().searchFoldBytesSoon();
        }
        if (search.foundInFolded(songs[i]->properties().searchFold())) {
            found.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return found;
}

SongList searchSongs(SongList songs, std::string_view text) {
    if (SearchText(text).empty()) {
        return songs;
    }
    return songsAt(songs, searchPositions(songs, text));
}

std::size_t makeSearchForms(const SongList& songs, std::size_t from, std::size_t count) {
    const std::size_t to = std::min(songs.size(), from + count);
    for (std::size_t i = from; i < to; ++i) {
        if (i + kReadAhead < to) {
            songs[i + kReadAhead]->properties().searchFoldHeldSoon();
        }
        // Called for its effect: the form stays in the record.
        songs[i]->properties().searchFold();
    }
    // The result serves as the next from. With 10 songs, from 8 and count 5 return 10; a from
    // beyond the end comes back unchanged.
    return std::max(from, to);
}

} // namespace quavera
