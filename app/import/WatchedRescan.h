#pragma once
// What a rescan of the watched folders changes in the library's lists: new files become songs
// (at the end of the library and of its own playlist), changed files are read again into the
// songs they are, files gone leave their songs in place, marked missing, with their ratings and
// counts. A song is its file's path: a file that comes back is the song it was.

#include "app/import/LibraryImport.h"
#include "app/library/Library.h"
#include "app/library/SongObj.h"

#include <cstdint>
#include <vector>

namespace quavera::importer {

struct RescanChanges {
    SongList added;
    SongList changed;
    SongList missing;
};

// now: seconds since 1970, the new songs' "Date Added".
RescanChanges applyRescan(const ImportResult& result, Library& library, std::int64_t now);

} // namespace quavera::importer
