#pragma once
// Writing the library, as Quavera shows it, as an iTunes library property list.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"

#include <optional>
#include <string>
#include <vector>

namespace quavera {

struct LibraryToExport {
    const SongList& songs;
    const std::vector<PlayList>& playLists;
    std::optional<std::string> libraryPersistentID;
};

// The property-list document: every key the loader reads, for each song and playlist, with
// persistent IDs and the library's own.
std::string libraryPropertyList(const LibraryToExport& library);
// Writes that document to path atomically. Empty on success, else what failed.
std::string exportLibrary(const LibraryToExport& library, const std::string& path);

} // namespace quavera
