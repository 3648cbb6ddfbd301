#include "app/store/OwnLibrary.h"

#include "app/library/LibraryPlaylist.h"
#include "app/store/ApplyChanges.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quavera::store {

namespace {

bool isNoFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

StoredChanges changesOf(LibraryStore* store, const std::string& key) {
    return store ? store->readChanges(key) : StoredChanges{};
}

} // namespace

ShownLibrary readShownLibrary(const std::string& path, LibraryStore* store, bool takeInOwnLibrary) {
    ShownLibrary shown;
    if (isNoFile(path)) {
        shown.libraryKey = ownLibraryKey;
        // Made before the changes are laid over it, so that a new name of it is kept.
        libraryPlaylistRow(shown.content.playLists);
        applyChanges(shown.content, changesOf(store, shown.libraryKey));
        TrackItems& entries = shown.content.playLists[libraryPlaylistRow(shown.content.playLists)]
                                  .properties()
                                  .entries;
        entries.clear();
        for (const SongRef& song : shown.content.fullArray)
            entries.push_back(TrackItem{song->properties().trackID});
        // Still told, so that a library file the user asked for is reported missing.
        shown.content.status = LoadStatus::Unreadable;
        shown.content.fault.errorNumber = ENOENT;
        shown.content.fault.reason = std::strerror(ENOENT);
        return shown;
    }
    shown.content = readLibraryFile(path);
    if (shown.content.status != LoadStatus::Loaded)
        return shown;
    shown.libraryKey = libraryKeyOf(shown.content, path);
    if (store && takeInOwnLibrary) {
        try {
            store->moveLibrary(ownLibraryKey, shown.libraryKey);
        } catch (const SqliteError&) {
            // The own library's songs stay where they are, to come in at a later load.
        }
    }
    // Songs added in Quavera join the file's library playlist there.
    applyChanges(shown.content, changesOf(store, shown.libraryKey));
    return shown;
}

} // namespace quavera::store
