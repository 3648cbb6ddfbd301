/*
 * Groups a list of songs into album cells and tells which songs a cell holds. The constructor does
 * the work: it numbers each song's cell from its artist and album ids, sorts the cells by reading
 * rank, then lays out the song positions so that each cell owns one run of places_.
 * songsInPlayOrder and coverSong find that run through the cell's first and count. The positions
 * index songs_, so the list must stay as it was when the grid was built.
 */
#include "app/browse/AlbumGrid.h"

#include "app/library/TextIds.h"

#include <algorithm>
#include <limits>

namespace quavera {

namespace {

std::string_view artistOf(const SongProperties& song) {
    return song.albumArtist.empty() ? std::string_view(song.artist)
                                    : std::string_view(song.albumArtist);
}

// A missing number plays after the numbered songs.
std::uint64_t playPlace(const Number& number) {
    // Zero and negative numbers count as missing too. The result stays within 31 bits, so
    // songsInPlayOrder can put a disc above a track in one 64-bit key.
    const std::int32_t n = number.intValue();
    return n > 0 ? static_cast<std::uint64_t>(n) : std::numeric_limits<std::int32_t>::max();
}

// Compilations take the artist id past every artist's.
constexpr std::uint32_t kCompilation = std::numeric_limits<std::uint32_t>::max();

// Numbers the distinct (artist id, album id) pairs in the order they first appear, in one flat
// table kept at most half full.
class CellIds {
public:
    std::uint32_t idOf(std::uint64_t key) {
        // Linear probing: the walk wraps at the table's end and stops at the key or at an empty
        // slot, so the table must never fill up.
        for (std::size_t at = spread(key) & mask();; at = (at + 1) & mask()) {
            std::uint32_t& slot = slots_[at];
            if (slot == 0) {
                keys_.push_back(key);
                slot = static_cast<std::uint32_t>(keys_.size());
                if (2 * keys_.size() > slots_.size()) {
                    grow();
                }
                return slot - 1;
            }
            if (keys_[slot - 1] == key) {
                return slot - 1;
            }
        }
    }
    const std::vector<std::uint64_t>& keys() const { return keys_; }

private:
    static std::size_t spread(std::uint64_t key) {
        // The artist id sits in the upper 32 bits while mask() keeps only low ones; the shifts
        // bring the upper half down so that it also affects the slot.
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ULL;
        return static_cast<std::size_t>(key ^ (key >> 32));
    }
    // Wraps correctly only for a power of two: 1024 slots give 1023, and doubling keeps the rule.
    std::size_t mask() const { return slots_.size() - 1; }
    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        for (std::uint32_t id = 0; id < keys_.size(); ++id) {
            std::size_t at = spread(keys_[id]) & mask();
            // The stored keys are distinct, so finding an empty slot is enough and no key is
            // compared.
            while (slots_[at] != 0) {
                at = (at + 1) & mask();
            }
            slots_[at] = id + 1;
        }
    }

    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1024); // id + 1; 0: empty
    std::vector<std::uint64_t> keys_;
};

} // namespace

AlbumGrid::AlbumGrid(SongList songs, ReadingKeys& readingKeys) : songs_(std::move(songs)) {
    // One pass over the songs numbers each one's cell; everything after works on numbers.
    TextIds artists;
    TextIds albums;
    CellIds cellIds;
    std::vector<std::uint32_t> cellOfSong(songs_.size());
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 0; i < songs_.size(); ++i) {
        const SongProperties& p = songs_[i]->properties();
        const std::uint32_t artist =
            p.traits.compilation ? kCompilation : artists.idOf(artistOf(p));
        // Artist 2 with album 5 makes the key 0x0000000200000005. Compilations share one artist
        // id, so the album title alone tells them apart.
        const std::uint32_t cell =
            cellIds.idOf((std::uint64_t{artist} << 32) | albums.idOf(p.album));
        // Relies on new cells being numbered 0, 1, 2 and so on: an id equal to the size opens a
        // new count.
        if (cell == counts.size()) {
            counts.push_back(0);
        }
        cellOfSong[i] = cell;
        ++counts[cell];
    }

    const std::vector<std::uint64_t>& keys = cellIds.keys();
    const std::vector<std::uint32_t> artistRank = readingKeys.ranks(artists.texts());
    const std::vector<std::uint32_t> albumRank = readingKeys.ranks(albums.texts());
    // Artist place and album place in one number; the cell id, its first appearance, breaks ties.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(keys.size());
    for (std::uint32_t c = 0; c < keys.size(); ++c) {
        const auto artist = static_cast<std::uint32_t>(keys[c] >> 32);
        const auto album = static_cast<std::uint32_t>(keys[c]);
        // kCompilation is not an index into artistRank; passed through as it is, it sorts after
        // every rank.
        const std::uint32_t artistPlace =
            artist == kCompilation ? kCompilation : artistRank[artist];
        order[c] = {(std::uint64_t{artistPlace} << 32) | albumRank[album], c};
    }
    std::sort(order.begin(), order.end());

    // Each cell's songs laid out after the cells before it, by counting.
    std::vector<std::uint32_t> next(keys.size());
    cells_.reserve(keys.size());
    std::uint32_t first = 0;
    for (const auto& [place, c] : order) {
        AlbumCell cell;
        const auto artist = static_cast<std::uint32_t>(keys[c] >> 32);
        cell.album = albums.texts()[static_cast<std::uint32_t>(keys[c])];
        cell.compilation = artist == kCompilation;
        if (!cell.compilation) {
            cell.artist = artists.texts()[artist];
        }
        cell.first = first;
        cell.count = counts[c];
        next[c] = first;
        first += counts[c];
        cells_.push_back(std::move(cell));
    }
    places_.resize(songs_.size());
    for (std::uint32_t i = 0; i < songs_.size(); ++i) {
        // next holds each cell's write position. With songs in cells 0, 1, 0 and cell 1 sorted
        // first, cell 1 starts at 0 and cell 0 at 1, so places_ becomes 1, 0, 2. Going through the
        // songs in list order keeps the shown order within a cell.
        places_[next[cellOfSong[i]]++] = i;
    }
}

SongList AlbumGrid::songsInPlayOrder(std::size_t cell) const {
    const AlbumCell& c = cells_.at(cell);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(c.count);
    for (std::uint32_t k = c.first; k < c.first + c.count; ++k) {
        const SongProperties& p = songs_[places_[k]]->properties();
        // The shown place breaks ties: songs without numbers keep their shown order.
        order.emplace_back((playPlace(p.discNumber) << 32) | playPlace(p.trackNumber), places_[k]);
    }
    std::sort(order.begin(), order.end());
    SongList ordered;
    ordered.reserve(order.size());
    for (const auto& entry : order) {
        ordered.push_back(songs_[entry.second]);
    }
    return ordered;
}

const SongRef& AlbumGrid::coverSong(std::size_t cell) const {
    // A cell exists only because some song opened it, so its first place is always filled. An
    // index past the cells makes at() throw.
    return songs_[places_[cells_.at(cell).first]];
}

} // namespace quavera
