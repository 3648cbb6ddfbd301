// Times the column browser on a 100,000-song library (40 genres, 6,000 artists, 12,000
// albums, a tenth of the songs on compilations), next to the peer: a plain filter over the
// song list, the genre compared song by song, in the same run.
//   click:  a genre chosen in the first pane; the other panes and the shown list follow
//   all:    "All" chosen again: every song shown
//   songs:  the browser given the shown songs anew, as after a search
//   albums: the album grid's cells made from every song (12,000 albums), first with no text
//           collated yet, then again (as after a search), next to two peers: a sort of the
//           songs by album alone, and a plain pass that only groups the songs by album key
//           (artist and album texts) in a hash map
// Figures are CPU milliseconds, best of 5.

#include "app/browse/AlbumGrid.h"
#include "app/browse/ColumnBrowser.h"
#include "app/library/Library.h"
#include "bench/support/BestOf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>

namespace {

using namespace quavera;

constexpr int songCount = 100'000;

using bench::best;

SongList library() {
    std::mt19937 random(7);
    SongList songs;
    songs.reserve(songCount);
    for (int i = 0; i < songCount; ++i) {
        auto song = std::make_shared<SongObj>();
        SongProperties& p = song->properties();
        const auto album = random() % 12'000;
        p.name = "Song " + std::to_string(i);
        p.album = "Album " + std::to_string(album);
        p.artist = "Artist " + std::to_string(album / 2);
        p.genre = "Genre " + std::to_string(album % 40);
        p.traits.compilation = album % 10 == 0;
        p.trackID = Number(i + 1);
        songs.push_back(std::move(song));
    }
    return songs;
}

} // namespace

int main() {
    Library shown;
    shown.fullArray() = library();
    ColumnBrowser browser;
    shown.setShownFilter(&browser);
    const SongList& songs = shown.fullArray();

    bool genre = false;
    const double click = best(5, [&] {
        browser.select(0, {genre ? 3u : 5u});
        shown.shownFilterChanged();
        genre = !genre;
    });
    const std::size_t clicked = shown.records().size();
    const double all = best(5, [&] {
        browser.select(0, {});
        shown.shownFilterChanged();
    });
    const double anew = best(5, [&] { browser.filterSongs(songs); });
    const double firstSongs = best(5, [&] {
        ColumnBrowser fresh;
        fresh.filterSongs(songs);
    });

    SongList filtered;
    const std::string wanted = browser.rows(0)[5].value->text;
    const double peer = best(5, [&] {
        filtered.clear();
        std::copy_if(songs.begin(), songs.end(), std::back_inserter(filtered),
                     [&](const SongRef& song) { return song->properties().genre == wanted; });
    });

    AlbumGrid cells;
    const double firstGrid = best(5, [&] {
        ReadingKeys fresh;
        cells = AlbumGrid(songs, fresh);
    });
    ReadingKeys keys;
    AlbumGrid(songs, keys);
    const double grid = best(5, [&] { cells = AlbumGrid(songs, keys); });
    SongList byAlbum = songs;
    const double sortPeer = best(5, [&] {
        byAlbum = songs;
        std::sort(byAlbum.begin(), byAlbum.end(), [](const SongRef& a, const SongRef& b) {
            return a->properties().album < b->properties().album;
        });
    });

    std::unordered_map<std::string, SongList> groups;
    const double groupPeer = best(5, [&] {
        groups.clear();
        for (const SongRef& song : songs) {
            const SongProperties& p = song->properties();
            groups[p.artist + '\x1f' + p.album].push_back(song);
        }
    });

    std::printf("column browser over %d songs (CPU ms, best of 5)\n", songCount);
    std::printf("  click on a genre (%zu songs shown): %7.2f\n", clicked, click);
    std::printf("  click on All:                      %7.2f\n", all);
    std::printf("  songs first given:                 %7.2f\n", firstSongs);
    std::printf("  songs given anew (a search):       %7.2f\n", anew);
    std::printf("  peer: plain filter by genre:       %7.2f  (click / peer %.1f)\n", peer,
                click / peer);
    std::printf("album grid over %d songs\n", songCount);
    std::printf("  cells made (%zu albums), first:   %7.2f\n", cells.cells().size(), firstGrid);
    std::printf("  cells made again:                  %7.2f\n", grid);
    std::printf("  peer: songs sorted by album:       %7.2f  (grid / peer %.1f)\n", sortPeer,
                grid / sortPeer);
    std::printf("  peer: songs grouped by album key:   %7.2f  (grid / peer %.1f)\n", groupPeer,
                grid / groupPeer);
    return 0;
}
