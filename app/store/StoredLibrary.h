#pragma once
// The library as Quavera shows it: the file read as it is, then this user's stored changes.

#include "app/library/LibraryLoader.h"
#include "app/store/LibraryStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quavera::store {

struct ShownLibrary {
    LibraryContent content;
    std::string libraryKey; // what the store knows this library by
};

// Reads the file at path (already expanded) and applies what store keeps for it; with no
// store, the file alone (with its fallback identities). A file that cannot be read gives the
// empty library and no changes.
ShownLibrary readLibraryWithChanges(const std::string& path, LibraryStore* store);

// The persistent IDs of the songs that items name, in item order, as the store keeps a
// playlist's items; an item that names no song is left out.
std::vector<std::uint64_t> songIDsOf(const TrackItems& items, const SongList& songs);

} // namespace quavera::store
