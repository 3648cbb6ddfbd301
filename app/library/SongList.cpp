#include "app/library/SongList.h"

#include "app/library/TextMatch.h"

#include <algorithm>
#include <cstdint>

namespace quavera {

SongList buildSongList(const SongList& fullArray, const TrackItems& entries) {
    // (Track ID, library position) pairs in order: equal IDs stay in library order.
    using Entry = std::pair<std::int32_t, std::uint32_t>;
    std::vector<Entry> index;
    index.reserve(fullArray.size());
    for (std::size_t i = 0; i < fullArray.size(); ++i) {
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
    const std::int64_t span = index.empty() ? 0 : std::int64_t{index.back().first} - low + 1;
    if (!index.empty() && span <= 4 * static_cast<std::int64_t>(index.size()) + 1024) {
        firstOf.assign(static_cast<std::size_t>(span) + 1,
                       static_cast<std::uint32_t>(index.size()));
        for (std::size_t k = index.size(); k-- > 0;) {
            firstOf[static_cast<std::size_t>(index[k].first - low)] = static_cast<std::uint32_t>(k);
        }
    }
    SongList result;
    result.reserve(entries.size());
    for (const auto& item : entries) {
        const std::int32_t id = item.intValue();
        std::size_t k;
        if (!firstOf.empty()) {
            if (id < low || id - low >= span) {
                continue;
            }
            k = firstOf[static_cast<std::size_t>(id - low)];
        } else {
            k = static_cast<std::size_t>(
                std::lower_bound(index.begin(), index.end(), Entry(id, 0)) - index.begin());
        }
        for (; k < index.size() && index[k].first == id; ++k) {
            result.push_back(fullArray[index[k].second]);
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
    if (const auto* others = p.otherValues().entries()) {
        for (const auto& [k, v] : *others) {
            if (const auto* s = std::get_if<std::string>(&v); s && text.foundIn(*s)) {
                return true;
            }
        }
    }
    return false;
}

// One song's sort value with its place in the list. Texts carry their first eight bytes as
// a number, so most comparisons never reach the texts themselves.
struct TextKey {
    std::uint64_t prefix;
    std::uint64_t prefix2;
    std::string_view text;
    std::uint32_t index;

    bool operator<(const TextKey& o) const {
        if (prefix != o.prefix) {
            return prefix < o.prefix;
        }
        if (prefix2 != o.prefix2) {
            return prefix2 < o.prefix2;
        }
        return text < o.text;
    }
};

struct NumberKey {
    std::int64_t value;
    std::uint32_t index;
    bool operator<(const NumberKey& o) const { return value < o.value; }
};

// Bytes from..from+7 of text as a big-endian number, zeros past its end.
std::uint64_t prefixOf(std::string_view text, std::size_t from = 0) {
    std::uint64_t prefix = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return prefix;
}

TextKey textKey(std::string_view text, std::uint32_t index) {
    return {prefixOf(text), prefixOf(text, 8), text, index};
}

template <typename Key> void sortByKeys(SongList& records, std::vector<Key>& keys, bool ascending) {
    if (ascending) {
        std::stable_sort(keys.begin(), keys.end());
    } else {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return b < a; });
    }
    SongList sorted;
    sorted.reserve(records.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(records[key.index]));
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
        std::vector<NumberKey> keys;
        keys.reserve(records.size());
        for (std::uint32_t i = 0; i < records.size(); ++i) {
            keys.push_back({std::int64_t{100} - records[i]->properties().rating.intValue(), i});
        }
        sortByKeys(records, keys, sort.ascending);
        return;
    }
    if (records.empty() || !textField(records.front()->properties(), sort.key)) {
        return; // the keyed lookup gives no value: every pair compares equal
    }
    // Keys are views of the stored texts, or of a decomposed copy for non-ASCII ones.
    std::vector<std::string> decomposed;
    std::vector<TextKey> keys;
    keys.reserve(records.size());
    std::vector<std::pair<std::size_t, std::size_t>> pending; // (key, decomposed index)
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        const std::string& text = *textField(records[i]->properties(), sort.key);
        if (isAscii(text)) {
            keys.push_back(textKey(text, i));
        } else {
            pending.emplace_back(i, decomposed.size());
            decomposed.push_back(sortKeyOf(text));
            keys.push_back({0, 0, {}, i});
        }
    }
    for (const auto& [k, d] : pending) {
        keys[k] = textKey(decomposed[d], keys[k].index);
    }
    sortByKeys(records, keys, sort.ascending);
}

} // namespace quavera
