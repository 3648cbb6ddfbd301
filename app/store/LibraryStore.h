#pragma once
// The user's library store: one SQLite file holding, per library, what the user changed on top
// of the library file. Every write is one transaction, committed when the call returns.
// Calls may come from any thread (one at a time is enforced inside); StoreWriter runs them off
// the interface thread.

#include "app/store/KeptPlayQueue.h"
#include "app/store/QueuedListen.h"
#include "app/store/Sqlite.h"
#include "app/store/StoredChanges.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quavera::store {

struct FileStampRow {
    std::int64_t modifiedNs = 0;
    std::uint64_t size = 0;
};

struct ScanStamps {
    std::unordered_map<std::string, FileStampRow> files;
    std::unordered_map<std::string, std::int64_t> folders; // modification time, ns
};

enum class OpenStatus {
    Opened,           // an existing store, current version
    Created,          // no store yet: a new one
    Migrated,         // an older store brought up to date; keptAside names the backup
    DamagedKeptAside, // the file failed its integrity check: moved to keptAside, a new store made
    NewerVersion,     // written by a newer Quavera: left untouched, no store
    Failed,           // cannot be opened or made (permissions, disk): no store
};

struct OpenOutcome {
    std::unique_ptr<class LibraryStore> store; // null for NewerVersion and Failed
    OpenStatus status = OpenStatus::Failed;
    std::string message; // for the user; empty when nothing needs saying
    std::string keptAside;
};

class LibraryStore {
public:
    // Opens the store at path, making its folder and the file when missing.
    static OpenOutcome open(const std::string& path);

    const std::string& path() const { return path_; }

    // Everything kept for the library known by libraryKey (see libraryKeyOf).
    StoredChanges readChanges(std::string_view libraryKey);

    // A value of a song: a key of its dictionary (a cell edit, "rating") or one of the
    // history fields (field::playCount, ...).
    void setSongValue(std::string_view libraryKey, std::uint64_t song, std::string_view field,
                      const StoredValue& value);
    // The song leaves the library (the file on disk is not touched).
    void hideSong(std::string_view libraryKey, std::uint64_t song);
    // A song the library file does not hold; it needs its persistent ID (newPersistentID). Its
    // file is no longer one the user removed.
    void addImportedSong(std::string_view libraryKey, const SongProperties& song);
    // Whether the song was added in Quavera rather than read from the library file.
    bool isImportedSong(std::string_view libraryKey, std::uint64_t song);
    // A playlist made in Quavera, empty, at the end of the list.
    void addPlaylist(std::string_view libraryKey, std::uint64_t playlist, std::string_view name);
    void renamePlaylist(std::string_view libraryKey, std::uint64_t playlist, std::string_view name);
    // The playlist's whole item list, as persistent IDs of songs in their order.
    void setPlaylistItems(std::string_view libraryKey, std::uint64_t playlist,
                          const std::vector<std::uint64_t>& songs);
    // A smart playlist's rules: its "Smart Info" and "Smart Criteria" blobs.
    void setPlaylistRules(std::string_view libraryKey, std::uint64_t playlist,
                          const std::vector<std::uint8_t>& smartInfo,
                          const std::vector<std::uint8_t>& smartCriteria);
    void deletePlaylist(std::string_view libraryKey, std::uint64_t playlist);
    // Everything kept for the library fromKey becomes toKey's (songs added, their values,
    // playlists made here); fromKey is then forgotten. Nothing happens when fromKey has nothing.
    void moveLibrary(std::string_view fromKey, std::string_view toKey);

    // The files and folders the last scan of the watched folders saw (ScanStamps.cpp).
    ScanStamps readScanStamps(std::string_view libraryKey);
    // Keeps what a scan saw, on top of what was kept; files gone are forgotten.
    void keepScanStamps(std::string_view libraryKey, const ScanStamps& seen,
                        const std::vector<std::string>& gone);

    // The files of the songs the user removed from the library (ScanStamps.cpp): scans of
    // watched or added folders pass them by, so a removed song stays removed.
    std::unordered_set<std::string> readRemovedFiles(std::string_view libraryKey);
    void rememberRemovedFile(std::string_view libraryKey, std::string_view path);

    // Listens for the scrobbling services (ListenJournal.cpp). A listen is queued once per
    // service, atomically; it leaves only when accepted or is kept aside with a message.
    void queueListen(const std::vector<std::string>& services, const QueuedListen& listen);
    // The oldest waiting listens of a service (not kept aside), at most `limit`.
    std::vector<QueuedListen> waitingListens(std::string_view service, int limit);
    void removeListens(const std::vector<std::int64_t>& ids);
    void keepListensAside(const std::vector<std::int64_t>& ids, std::string_view message);
    std::vector<QueuedListen> keptAsideListens(std::string_view service);

    // Up Next and the history (KeptPlayQueue.cpp), replaced whole.
    KeptPlayQueue readPlayQueue(std::string_view libraryKey);
    void keepPlayQueue(std::string_view libraryKey, const KeptPlayQueue& queue);

    // Runs several writes as one transaction: one user action that changes many things (an
    // import of many songs). All of them are kept, or none.
    void inOneTransaction(const std::function<void(LibraryStore&)>& writes);

    // "ok", or what PRAGMA integrity_check found.
    std::string integrityCheck();

private:
    LibraryStore(std::unique_ptr<Database> db, std::string path);
    std::int64_t libraryId(std::string_view libraryKey);
    // Finds or makes the row of a playlist from the file; returns its row id.
    std::int64_t filePlaylistRow(std::int64_t library, std::uint64_t playlist);

    std::recursive_mutex mutex_;
    std::unique_ptr<Database> db_;
    std::string path_;
};

} // namespace quavera::store
