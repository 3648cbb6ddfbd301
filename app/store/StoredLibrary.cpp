/*
 * Reads a library file and lays the stored changes over it, and turns playlist items into
 * persistent IDs.
 */
#include "app/store/StoredLibrary.h"

#include "app/store/ApplyChanges.h"

#include <unordered_map>

namespace quavera::store {

ShownLibrary readLibraryWithChanges(const std::string& path, LibraryStore* store) {
    ShownLibrary shown;
    shown.content = readLibraryFile(path);
    if (shown.content.status != LoadStatus::Loaded) {
        return shown;
    }
    // The key comes from the content as read, and must exist before the changes can be looked up
    // by it.
    shown.libraryKey = libraryKeyOf(shown.content, path);
    applyChanges(shown.content, store ? store->readChanges(shown.libraryKey) : StoredChanges{});
    return shown;
}

std::vector<std::uint64_t> songIDsOf(const TrackItems& items, const SongList& songs) {
    std::unordered_map<std::int32_t, std::uint64_t> byTrackID;
    byTrackID.reserve(songs.size());
    for (const SongRef& song : songs) {
        // The first song with a Track ID is the one a playlist shows first.
        byTrackID.emplace(song->properties().trackID.intValue(),
                          song->properties().history.persistentID);
    }
    std::vector<std::uint64_t> ids;
    ids.reserve(items.size());
    for (const TrackItem& item : items) {
        // Order and repeats are kept: items 7, 9, 7 with no song for 9 give the ID of song 7
        // twice.
        if (auto found = byTrackID.find(item.intValue()); found != byTrackID.end()) {
            ids.push_back(found->second);
        }
    }
    return ids;
}

} // namespace quavera::store
