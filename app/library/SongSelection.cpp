/*
 * Carries a selection over a change of the list: rows become songs, and songs become rows again by
 * one pass over the new list, matching by object pointer and not by contents.
 */
#include "app/library/SongSelection.h"

#include <deque>
#include <unordered_map>

namespace quavera {

SongList songsAtRows(const SongList& records, const std::vector<int>& rows) {
    SongList songs;
    songs.reserve(rows.size());
    for (const int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < records.size()) {
            songs.push_back(records[static_cast<std::size_t>(row)]);
        }
    }
    return songs;
}

std::vector<int> rowsOfSongs(const SongList& records, const SongList& songs) {
    std::vector<int> rows(songs.size(), -1);
    // For each song, the entries of songs still waiting for a row, first first.
    std::unordered_map<const SongObj*, std::deque<std::size_t>> waiting;
    for (std::size_t k = 0; k < songs.size(); ++k) {
        waiting[songs[k].get()].push_back(k);
    }
    // With records A, B, A and songs A, A, entry 0 gets row 0 and entry 1 gets row 2.
    for (std::size_t row = 0; row < records.size() && !waiting.empty(); ++row) {
        const auto it = waiting.find(records[row].get());
        if (it == waiting.end()) {
            continue;
        }
        rows[it->second.front()] = static_cast<int>(row);
        it->second.pop_front();
        if (it->second.empty()) {
            // Erasing a used-up song keeps front() off an empty queue and lets the scan stop
            // early.
            waiting.erase(it);
        }
    }
    return rows;
}

} // namespace quavera
