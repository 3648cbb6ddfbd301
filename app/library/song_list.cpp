/*
 * Builds, filters and orders the lists of songs that are shown. buildSongList resolves playlist
 * entries to library songs, searchSongs filters the library, and sortSongs reorders a list in
 * place. Sorting first computes one key per record and then sorts positions, so the records move
 * only once, at the end.
 */
#include "library/song_list.h"

#include "library/text_match.h"

#include <algorithm>
#include <cstdint>

namespace quavera {

// The result follows the order of entries: a repeated entry repeats its song, an unknown ID adds
// nothing, and an ID shared by several songs adds them all. Library IDs 7, 3, 7 give the index
// (3,1), (7,0), (7,2), and entry 7 yields songs 0 and 2.
SongList buildSongList(const SongList& fullArray, const TrackItems& entries) {
    // (Track ID, library position) pairs in order: equal IDs stay in library order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> index;
    index.reserve(fullArray.size());
    for (std::size_t i = 0; i < fullArray.size(); ++i) {
        index.emplace_back(fullArray[i]->properties().trackID.intValue(),
                           static_cast<std::uint32_t>(i));
    }
    std::sort(index.begin(), index.end());
    SongList result;
    result.reserve(entries.size());
    for (const auto& item : entries) {
        const std::int32_t id = item.intValue();
        // Position 0 is the lowest possible, so the search lands on the first pair with this ID.
        auto it = std::lower_bound(index.begin(), index.end(),
                                   std::pair<std::int32_t, std::uint32_t>(id, 0));
        for (; it != index.end() && it->first == id; ++it) {
            result.push_back(fullArray[it->second]);
        }
    }
    return result;
}

namespace {

bool songContains(const SongProperties& p, const SearchText& text) {
    if (text.foundIn(p.name) || text.foundIn(p.artist) || text.foundIn(p.album) ||
        text.foundIn(p.fpath)) {
        return true;
    }
    if (const auto* others = p.otherValues()) {
        for (const auto& [k, v] : *others) {
            if (const auto* s = std::get_if<std::string>(&v); s && text.foundIn(*s)) {
                return true;
            }
        }
    }
    return false;
}

// keys[i] belongs to records[i] as they stand on entry, so both must have the same length.
template <typename Key> void sortByKeys(SongList& records, std::vector<Key>& keys, bool ascending) {
    std::vector<std::uint32_t> order(records.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (ascending) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    } else {
        // Swapping the operands, rather than reversing an ascending result, keeps songs with equal
        // keys in their earlier order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
    }
    SongList sorted;
    sorted.reserve(records.size());
    for (const auto i : order) {
        sorted.push_back(std::move(records[i]));
    }
    records = std::move(sorted);
}

const std::string* textField(const SongProperties& p, std::string_view key) {
    if (key == key::name)
        return &p.name;
    if (key == key::artist)
        return &p.artist;
    if (key == key::album)
        return &p.album;
    if (key == key::fpath)
        return &p.fpath;
    return nullptr;
}

} // namespace

SongList searchSongs(const SongList& fullArray, std::string_view text) {
    const SearchText search(text);
    // foundIn reports an empty text as found nowhere, so without this return an empty search would
    // show no songs instead of all.
    if (search.empty()) {
        return fullArray;
    }
    SongList result;
    for (const auto& song : fullArray) {
        if (songContains(song->properties(), search)) {
            result.push_back(song);
        }
    }
    return result;
}

void sortSongs(SongList& records, const SortDescriptor& sort) {
    if (sort.key == key::rating) {
        std::vector<std::int64_t> keys;
        keys.reserve(records.size());
        for (const auto& song : records) {
            // Ascending order puts the highest rating first: 80 gives key 20 and 20 gives key 80.
            // The 64-bit arithmetic keeps extreme ratings from overflowing.
            keys.push_back(std::int64_t{100} - song->properties().rating.intValue());
        }
        sortByKeys(records, keys, sort.ascending);
        return;
    }
    // The emptiness test must come before front(). Whether a field is found depends only on the
    // key, so checking one record settles it for all.
    if (records.empty() || !textField(records.front()->properties(), sort.key)) {
        return; // the keyed lookup gives no value: every pair compares equal
    }
    // Keys are views of the stored texts, or of a decomposed copy for non-ASCII ones.
    std::vector<std::string> decomposed;
    std::vector<std::string_view> keys;
    keys.reserve(records.size());
    std::vector<std::pair<std::size_t, std::size_t>> pending; // (record, decomposed index)
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& text = *textField(records[i]->properties(), sort.key);
        if (isAscii(text)) {
            keys.emplace_back(text);
        } else {
            pending.emplace_back(i, decomposed.size());
            decomposed.push_back(sortKeyOf(text));
            keys.emplace_back();
        }
    }
    // Views are taken only once decomposed has stopped growing, since a reallocation moves the
    // strings and can leave earlier views dangling.
    for (const auto& [record, d] : pending) {
        keys[record] = decomposed[d];
    }
    sortByKeys(records, keys, sort.ascending);
}

} // namespace quavera
