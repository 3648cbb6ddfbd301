#pragma once
// Quavera's own library: with no library file at the configured path, the library is the songs
// added in Quavera and the playlists made here. A library file chosen later takes them in, so
// its songs come in beside them.

#include "app/store/StoredLibrary.h"

#include <string>
#include <string_view>

namespace quavera::store {

inline constexpr std::string_view ownLibraryKey = "quavera:own";

// The library shown for the file at path (already expanded): with no file there, Quavera's own
// library (key ownLibraryKey, status Unreadable with ENOENT so that a file asked for is reported);
// else the file with its stored changes, as readLibraryWithChanges reads it. With takeInOwnLibrary,
// what the own library holds first moves into the file's library in the store. In both, the library
// playlist lists the songs added in Quavera.
ShownLibrary readShownLibrary(const std::string& path, LibraryStore* store, bool takeInOwnLibrary);

} // namespace quavera::store
