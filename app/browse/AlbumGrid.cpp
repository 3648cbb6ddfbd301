#include "app/browse/AlbumGrid.h"

#include "app/library/TextIds.h"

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

// A missing number plays after the numbered songs.
std::int64_t playPlace(const Number& number) {
    const std::int32_t n = number.intValue();
    return n > 0 ? n : std::numeric_limits<std::int32_t>::max();
}

// Each song's place read once, not at every comparison.
void putInPlayOrder(SongList& songs) {
    if (songs.size() < 2) {
        return;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> places(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const SongProperties& p = songs[i]->properties();
        places[i] = {(static_cast<std::uint64_t>(playPlace(p.discNumber)) << 32) |
                         static_cast<std::uint64_t>(playPlace(p.trackNumber)),
                     static_cast<std::uint32_t>(i)};
    }
    // The position breaks ties: songs without numbers keep their shown order.
    std::sort(places.begin(), places.end());
    SongList ordered;
    ordered.reserve(songs.size());
    for (const auto& place : places) {
        ordered.push_back(std::move(songs[place.second]));
    }
    songs = std::move(ordered);
}

} // namespace

std::vector<AlbumCell> albumCells(const SongList& songs, ReadingKeys& readingKeys) {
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
    const std::vector<std::uint32_t> artistRank = readingKeys.ranks(artists.texts());
    const std::vector<std::uint32_t> albumRank = readingKeys.ranks(albums.texts());
    const auto artistPlace = [&](std::uint32_t id) {
        return id == compilation ? compilation : artistRank[id];
    };
    // Artist place, album place and the cell's first appearance, in one number.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> places(keys.size());
    for (std::uint32_t c = 0; c < keys.size(); ++c) {
        places[c] = {(static_cast<std::uint64_t>(artistPlace(keys[c].first)) << 32) |
                         albumRank[keys[c].second],
                     c};
    }
    std::sort(places.begin(), places.end());
    std::vector<std::uint32_t> order;
    order.reserve(places.size());
    for (const auto& place : places) {
        order.push_back(place.second);
    }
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
