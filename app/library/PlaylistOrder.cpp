/*
 * Turns a playlist's entries into shown songs and edits the entries by index. songsInPlaylistOrder
 * records which entry each song came from; moveEntries and eraseEntries take such indices and
 * change the list in place. Indices taken before an edit no longer fit after it.
 */
#include "app/library/PlaylistOrder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace quavera {

PlaylistSongs songsInPlaylistOrder(const SongList& fullArray, const TrackItems& entries) {
    // The pointers refer into fullArray, which must stay unchanged during the call. Several songs
    // may share a Track ID, so each ID keeps a list.
    std::unordered_map<std::int32_t, std::vector<const SongRef*>> byID;
    for (const SongRef& song : fullArray)
        byID[song->properties().trackID.intValue()].push_back(&song);
    PlaylistSongs shown;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto found = byID.find(entries[e].intValue());
        // An entry that names no song gives no row, so entryOf can skip indices.
        if (found == byID.end())
            continue;
        for (const SongRef* song : found->second) {
            shown.songs.push_back(*song);
            shown.entryOf.push_back(e);
        }
    }
    return shown;
}

std::vector<std::size_t> moveEntries(TrackItems& entries, std::vector<std::size_t> moving,
                                     std::size_t before) {
    std::sort(moving.begin(), moving.end());
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
    std::erase_if(moving, [&](std::size_t e) { return e >= entries.size(); });
    before = std::min(before, entries.size());
    TrackItems moved, kept;
    std::size_t insertAt = 0;
    for (std::size_t e = 0, m = 0; e < entries.size(); ++e) {
        if (m < moving.size() && moving[m] == e) {
            moved.push_back(entries[e]);
            ++m;
        } else {
            kept.push_back(entries[e]);
            // Counts the kept entries that stood ahead of the target. Moving {0, 3} before 2 in A
            // B C D E keeps B C E with insertAt 1, giving B A D C E and the new indices {1, 2}.
            if (e < before)
                ++insertAt;
        }
    }
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), moved.begin(), moved.end());
    entries = std::move(kept);
    std::vector<std::size_t> at(moved.size());
    for (std::size_t k = 0; k < moved.size(); ++k)
        at[k] = insertAt + k;
    return at;
}

void eraseEntries(TrackItems& entries, std::vector<std::size_t> gone) {
    std::sort(gone.begin(), gone.end());
    std::size_t kept = 0;
    for (std::size_t e = 0, g = 0; e < entries.size(); ++e) {
        // Steps over repeats of an index already dealt with.
        while (g < gone.size() && gone[g] < e)
            ++g;
        if (g < gone.size() && gone[g] == e)
            continue;
        entries[kept++] = std::move(entries[e]);
    }
    entries.resize(kept);
}

} // namespace quavera
