#pragma once
// Told of each change a user makes to the library by the Library operation that makes it, once
// it is made: whoever keeps the changes hears of every edit from the one place that does it, so
// no caller can forget to pass one on.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"

#include <string_view>

namespace quavera {

class LibraryListener {
public:
    virtual ~LibraryListener() = default;
    // A cell edit or a new rating: the value the song now holds under key.
    virtual void songValueEdited(const SongObj& song, std::string_view key) = 0;
    // Songs joined the library, at the end of it and of its own playlist.
    virtual void songsAdded(const SongList& songs) = 0;
    // The song left the library, and every playlist with it.
    virtual void songRemoved(const SongObj& song) = 0;
    // A playlist made here, with the name and items it has now.
    virtual void playlistAdded(const PlayList& playlist, const SongList& library) = 0;
    virtual void playlistRenamed(const PlayList& playlist) = 0;
    // A smart playlist's rules, as its blobs now hold them.
    virtual void playlistRulesChanged(const PlayList& playlist) = 0;
    // The playlist's items, as it now holds them (added, removed, reordered).
    virtual void playlistItemsChanged(const PlayList& playlist, const SongList& library) = 0;
    virtual void playlistDeleted(const PlayList& playlist) = 0;
};

} // namespace quavera
