#pragma once
// Reading the library in the background and handing it over: what a load reads (the file with
// the user's stored changes, the music folder and folder mappings kept for the library it
// names), the newest load superseding one still running, and songs opened while a load runs,
// which arrive with it. Holds no widgets.

#include "app/controller/MusicFolders.h"
#include "app/controller/StoreSession.h"
#include "app/library/LibraryLoadJob.h"

#include <functional>
#include <memory>
#include <string>

namespace quavera {

class LibraryLoading {
public:
    // The library shown when a load starts and the folder its preference field holds, perhaps
    // chosen and not yet confirmed: it is read with that folder.
    struct Shown {
        std::string libraryKey;
        std::string musicFolder;
    };
    // Runs on the thread that made this, once per load not superseded, with the songs opened
    // while it ran.
    using Arrival = std::function<void(PreparedLibrary prepared, SongList openedWhileLoading)>;

    LibraryLoading(MusicFolders& folders, Arrival arrived);

    // Reads libPath ("~" allowed) with the changes kept in store, when there is one.
    void start(const std::string& libPath, std::shared_ptr<StoreSession> store, const Shown& shown,
               ViewRequest view);
    bool isLoading() const { return job_.isLoading(); }
    // The library file the last load read, "~" expanded; empty before the first arrived.
    const std::string& loadedFile() const { return loadedFile_; }
    void holdUntilArrival(const SongList& songs);

private:
    void arrive(PreparedLibrary prepared);

    MusicFolders& folders_;
    Arrival arrived_;
    std::shared_ptr<StoreSession> store_;
    std::string loadedFile_;
    SongList held_;
    LibraryLoadJob job_{[this](PreparedLibrary prepared) { arrive(std::move(prepared)); }};
};

} // namespace quavera
