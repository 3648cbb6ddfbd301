#pragma once
// The music folders whose songs the library follows: kept in the preferences, watched, and
// rescanned after each library load and a few seconds after something in them changes. A
// rescan brings in new files, reads changed ones again and marks gone ones missing; a file
// whose song the user removed stays out.

#include "app/controller/MainThreadPost.h"
#include "app/import/FolderWatcher.h"
#include "app/import/ImportJob.h"
#include "app/import/WatchedRescan.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavera {

class Defaults;
class Library;
class StoreSession;

class WatchedFolders {
public:
    struct Hooks {
        // A library on its way is rescanned once it has arrived (watch()), not before.
        std::function<bool()> libraryLoading;
        // A rescan changed the library; madeLibraryPlaylist: the library had no playlist of
        // its own, and one was made for the songs found.
        std::function<void(const importer::RescanChanges& changes, bool madeLibraryPlaylist)>
            libraryChanged;
    };

    // Without a session nothing is kept, and every rescan reads every file. settle: how long
    // the folders must be quiet before a change is rescanned (a copy of an album is one change).
    WatchedFolders(Defaults& defaults, Library& library, StoreSession* session, Hooks hooks,
                   std::chrono::milliseconds settle = std::chrono::seconds(3));
    ~WatchedFolders();
    WatchedFolders(const WatchedFolders&) = delete;
    WatchedFolders& operator=(const WatchedFolders&) = delete;

    std::vector<std::string> folders() const;
    // Watched from now on, and rescanned; false when it is watched already.
    bool add(const std::string& folder);
    // Its songs stay in the library: only the watching ends. False for no such row.
    bool remove(std::size_t index);
    // Watches the folders the preferences name, and rescans them.
    void watch();
    // Compares the folders with what the store saw there last, on a worker thread.
    void rescan();
    bool isRescanning() const { return job_ != nullptr; }

private:
    void storeFolders(const std::vector<std::string>& folders);
    importer::KnownFiles known() const;
    void rescanFinished(importer::ImportResult result);
    void apply(const importer::ImportResult& result);

    Defaults& defaults_;
    Library& library_;
    StoreSession* session_;
    Hooks hooks_;
    std::chrono::milliseconds settle_;
    std::vector<std::string> watchedRoots_; // what watcher_ watches
    std::unique_ptr<importer::FolderWatcher> watcher_;
    std::unique_ptr<importer::ImportJob> job_;
    bool rescanAgain_ = false; // a change came while a rescan ran
    // Declared last, so closed first: nothing the job or the watcher posts arrives after.
    MainThreadPost post_;
};

} // namespace quavera
