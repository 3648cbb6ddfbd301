#include "app/browse/AlbumGrid.h"

#include "app/library/ReadingOrder.h"
#include "app/library/TextIds.h"

#include <QCollatorSortKey>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace quavera {

namespace {

std::string_view artistOf(const SongProperties& song) {
    return song.albumArtist.empty() ? std::string_view(song.artist)
                                    : std::string_view(song.albumArtist);
}

// The rank of each text in reading order; texts the collator finds equal share one.
std::vector<std::uint32_t> readingRanks(const std::vector<std::string_view>& texts) {
    const QCollator collator = readingCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::string_view text : texts) {
        keys.push_back(
            collator.sortKey(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
    }
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::uint32_t> rank(texts.size());
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0) {
            ++r;
        }
        rank[order[i]] = r;
    }
    return rank;
}

// A missing number plays after the numbered songs.
std::int64_t playPlace(const Number& number) {
    const std::int32_t n = number.intValue();
    return n > 0 ? n : std::numeric_limits<std::int32_t>::max();
}

void putInPlayOrder(SongList& songs) {
    std::stable_sort(songs.begin(), songs.end(), [](const SongRef& a, const SongRef& b) {
        const SongProperties& x = a->properties();
        const SongProperties& y = b->properties();
        const auto disc = [](const SongProperties& p) { return playPlace(p.discNumber); };
        const auto track = [](const SongProperties& p) { return playPlace(p.trackNumber); };
        return std::pair(disc(x), track(x)) < std::pair(disc(y), track(y));
    });
}

} // namespace

std::vector<AlbumCell> albumCells(const SongList& songs) {
    TextIds artists;
    TextIds albums;
    // Compilations take the artist id past every artist's.
    constexpr std::uint32_t compilation = std::numeric_limits<std::uint32_t>::max();
    std::unordered_map<std::uint64_t, std::uint32_t> cellOf;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys; // per cell: artist, album ids
    std::vector<SongList> cellSongs;
    for (const SongRef& song : songs) {
        const SongProperties& p = song->properties();
        const std::uint32_t artist = p.traits.compilation ? compilation : artists.idOf(artistOf(p));
        const std::uint32_t album = albums.idOf(p.album);
        const std::uint64_t key = (std::uint64_t{artist} << 32) | album;
        const auto [at, added] = cellOf.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
        if (added) {
            keys.emplace_back(artist, album);
            cellSongs.emplace_back();
        }
        cellSongs[at->second].push_back(song);
    }
    const std::vector<std::uint32_t> artistRank = readingRanks(artists.texts());
    const std::vector<std::uint32_t> albumRank = readingRanks(albums.texts());
    const auto artistPlace = [&](std::uint32_t id) {
        return id == compilation ? compilation : artistRank[id];
    };
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::pair(artistPlace(keys[a].first), albumRank[keys[a].second]) <
               std::pair(artistPlace(keys[b].first), albumRank[keys[b].second]);
    });
    std::vector<AlbumCell> cells;
    cells.reserve(order.size());
    for (const std::uint32_t c : order) {
        AlbumCell cell;
        cell.album = albums.texts()[keys[c].second];
        cell.compilation = keys[c].first == compilation;
        if (!cell.compilation) {
            cell.artist = artists.texts()[keys[c].first];
        }
        cell.songs = std::move(cellSongs[c]);
        putInPlayOrder(cell.songs);
        cells.push_back(std::move(cell));
    }
    return cells;
}

} // namespace quavera
