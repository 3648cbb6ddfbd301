#pragma once
// The JSON forms of what the library holds, as quavera-library prints them.

#include "app/import/LibraryImport.h"
#include "app/library/PlayList.h"
#include "app/library/SongObj.h"
#include "app/smart/SmartEvaluator.h"

#include <string>
#include <vector>

namespace quavera::cli {

// {"songs":[...]} with one object per song: name, artist, album, fpath, size, time,
// Track ID, rating.
std::string songsJson(const SongList& songs);
// {"songs":[...],"playlists":[{"pname":..,"img":..,"entries":[Track IDs]}, ...]}
std::string libraryJson(const SongList& songs, const std::vector<PlayList>& playLists);

// {"playlists":[{"pname":..,"tracks":[Track IDs]}, ...]}: every smart playlist with the songs
// its rules select at nowUnix; one whose rules are not understood gives its snapshot and
// "understood":false.
std::string smartJson(const SongList& songs, const std::vector<PlayList>& playLists,
                      std::int64_t nowUnix);

// {"added":[{path, title, artist, ...}], "skipped":[{"path":..,"reason":..}],
//  "unreadable":[{"path":..,"reason":..}]}
std::string importJson(const importer::ImportResult& result);

} // namespace quavera::cli
