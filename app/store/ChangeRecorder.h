#pragma once
// What the interface calls after each user action on the library: it takes the values it
// needs from the records at once and hands one write per action to the writer thread, so the
// caller never waits for the disk.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"
#include "app/store/LibraryStore.h"
#include "app/store/StoreWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quavera::store {

class ChangeRecorder {
public:
    // libraryKey: the key of the library shown (ShownLibrary::libraryKey).
    ChangeRecorder(StoreWriter& writer, std::string libraryKey)
        : writer_(writer), libraryKey_(std::move(libraryKey)) {}

    // A cell edit (or a new rating): the value the song now holds under key. Values that are
    // not text or numbers (images) are not kept.
    void songValueEdited(const SongObj& song, std::string_view key);
    // The song's play count and last played date, as the song now holds them.
    void songPlayed(const SongObj& song);
    void songSkipped(const SongObj& song);
    void songRemoved(const SongObj& song);
    // A song added to the library by import; it must have its persistent ID.
    void songImported(const SongObj& song);
    // What a scan of the watched folders saw, for the next scan to compare with.
    void scanSeen(ScanStamps seen, std::vector<std::string> gone);
    // Songs added together (one batch of an import), kept in one transaction.
    void songsImported(const SongList& songs);
    // A playlist made here (add_list), with the name and items it has now.
    void playlistAdded(const PlayList& playlist, const SongList& library);
    void playlistRenamed(const PlayList& playlist);
    // The playlist's items, as it now holds them (added, removed, reordered).
    void playlistItemsChanged(const PlayList& playlist, const SongList& library);
    void playlistDeleted(const PlayList& playlist);

private:
    StoreWriter& writer_;
    std::string libraryKey_;
};

} // namespace quavera::store
