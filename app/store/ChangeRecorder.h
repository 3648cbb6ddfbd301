#pragma once
// Keeps each change to the library: the library's listener, told of every edit by the
// operation that makes it, and told of imports, scans and plays by their own paths. It takes
// the values it needs from the records at once and hands one write per change to the writer
// thread, so the caller never waits for the disk.

#include "app/library/LibraryListener.h"
#include "app/library/PlayList.h"
#include "app/library/SongObj.h"
#include "app/store/LibraryStore.h"
#include "app/store/StoreWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quavera::store {

class ChangeRecorder : public LibraryListener {
public:
    // libraryKey: the key of the library shown (ShownLibrary::libraryKey); empty, nothing is
    // kept until setLibraryKey names one.
    explicit ChangeRecorder(StoreWriter& writer, std::string libraryKey = {})
        : writer_(writer), libraryKey_(std::move(libraryKey)) {}

    // Later changes are kept for this library; a library read without a key keeps none.
    void setLibraryKey(std::string libraryKey) { libraryKey_ = std::move(libraryKey); }
    const std::string& libraryKey() const { return libraryKey_; }

    // Values that are not text or numbers (images) are not kept.
    void songValueEdited(const SongObj& song, std::string_view key) override;
    // The song's play count and last played date, as the song now holds them.
    void songPlayed(const SongObj& song);
    void songSkipped(const SongObj& song);
    // The song leaves the library, and its file is remembered as one the user removed.
    void songRemoved(const SongObj& song) override;
    // What a scan of the watched folders saw, for the next scan to compare with.
    void scanSeen(ScanStamps seen, std::vector<std::string> gone);
    // Songs added together (one batch of an import), kept in one transaction; each must
    // have its persistent ID.
    void songsAdded(const SongList& songs) override;
    // Up Next and the history of what played, as they are now.
    void playQueueChanged(const SongList& upNext, const SongList& history);
    void playlistAdded(const PlayList& playlist, const SongList& library) override;
    void playlistRenamed(const PlayList& playlist) override;
    void playlistRulesChanged(const PlayList& playlist) override;
    void playlistItemsChanged(const PlayList& playlist, const SongList& library) override;
    void playlistDeleted(const PlayList& playlist) override;

private:
    // Hands the write to the writer thread, unless no library is named.
    template <typename Write> void post(Write write);

    StoreWriter& writer_;
    std::string libraryKey_;
};

} // namespace quavera::store
