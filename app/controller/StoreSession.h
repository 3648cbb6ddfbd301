#pragma once
// The user's library store as the controller uses it: opened once at start, read with each
// library load, and written through a recorder whose writes run on their own thread.

#include "app/playback/PlayStats.h"
#include "app/store/ChangeRecorder.h"
#include "app/store/LibraryStore.h"
#include "app/store/OwnLibrary.h"
#include "app/store/StoreWriter.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>

namespace quavera {

class StoreSession : public PlayStatsListener {
public:
    // Opens the store at path. A store that cannot be used leaves the session without one:
    // the library still loads, without stored changes, and nothing is recorded.
    explicit StoreSession(const std::string& path);
    // Finishes every write posted so far.
    ~StoreSession() override;

    // What the user must be told about the store (a damaged file kept aside, a store from a
    // newer Quavera); empty when all is well.
    const std::string& message() const { return message_; }
    bool hasStore() const { return store_ != nullptr; }
    // Null with no store.
    store::LibraryStore* store() { return store_.get(); }

    // Reads the library file at path (tilde already expanded) with this user's changes. Safe on
    // the loading thread: it changes nothing of the session.
    // With no file at path, Quavera's own library (readShownLibrary).
    store::ShownLibrary read(const std::string& path);
    // A library file read takes in what Quavera's own library holds, except the next one read
    // after this call: a library only visited (the demo songs).
    void visitNextLibrary() { takesInOwnLibrary_ = false; }
    // Later changes are recorded for this library (the key read gave); on the interface thread.
    void adopt(const std::string& libraryKey);
    // Null while no store is open or no library has been read.
    store::ChangeRecorder* recorder();
    // What the library tells of its edits, for as long as the session lasts; null with no
    // store. It keeps nothing while no library has been read.
    LibraryListener* libraryListener() { return recorder_.get(); }
    const std::string& libraryKey() const { return libraryKey_; }
    // Whether the song was added in Quavera: every song of Quavera's own library, and the songs
    // added beside an iTunes library's own. False with no store.
    bool isAddedHere(const SongObj& song);
    // What the last scan of the watched folders saw in the library shown; empty with no store.
    store::ScanStamps scanStamps();
    // The files of the songs the user removed from the library shown; empty with no store.
    std::unordered_set<std::string> removedFiles();

    // Waits until every recorded change is committed.
    void flush();

    // Up Next and the history of what played, kept for the library shown.
    void playQueueChanged(const SongList& upNext, const SongList& history);
    // What was kept of them for the library shown; empty with no store.
    store::KeptPlayQueue keptPlayQueue();

    // Play and skip counts, as the player counts them, kept for the library shown.
    void songPlayed(const SongRef& song) override;
    void songSkipped(const SongRef& song) override;

private:
    std::unique_ptr<store::LibraryStore> store_;
    std::unique_ptr<store::StoreWriter> writer_;
    std::unique_ptr<store::ChangeRecorder> recorder_;
    std::string message_;
    std::string libraryKey_;
    std::atomic<bool> takesInOwnLibrary_{true};
};

} // namespace quavera
