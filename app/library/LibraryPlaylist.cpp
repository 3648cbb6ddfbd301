/*
 * Keeps the library's song list and its library playlist in step: added songs enter both, numbered
 * past the highest ID found among the songs and the playlists' items.
 */
#include "app/library/LibraryPlaylist.h"

#include <algorithm>

namespace quavera {

std::size_t libraryPlaylistRow(std::vector<PlayList>& playLists) {
    if (const PlayList* found = libraryPlaylist(playLists))
        return static_cast<std::size_t>(found - playLists.data());
    PlayListProperties p;
    p.img = Image{std::string(image::library)};
    p.pname = "Library";
    p.persistentID = madeLibraryPlaylistID;
    // Every other playlist moves down one row, and pointers or references into playLists taken
    // earlier no longer hold.
    playLists.insert(playLists.begin(), PlayList(std::move(p)));
    return 0;
}

void addSongsToLibrary(SongList& fullArray, std::vector<PlayList>& playLists,
                       const SongList& songs) {
    if (songs.empty())
        return;
    // Past every ID in use: a playlist may still name a song removed from the library.
    std::int64_t last = 0;
    for (const SongRef& song : fullArray)
        last = std::max<std::int64_t>(last, song->properties().trackID.intValue());
    for (const PlayList& list : playLists)
        for (const TrackItem& item : list.properties().entries)
            last = std::max<std::int64_t>(last, item.intValue());
    TrackItems& entries = playLists[libraryPlaylistRow(playLists)].properties().entries;
    for (const SongRef& song : songs) {
        // With 40 the highest song ID and 57 the highest playlist item, the first song added gets
        // 58. It is set before the item is made, because the item takes its number from the song.
        song->properties().trackID = Number(++last);
        entries.push_back(TrackItem{song->properties().trackID});
        fullArray.push_back(song);
    }
}

} // namespace quavera
