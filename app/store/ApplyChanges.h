#pragma once
// Laying the stored changes over a library just read from its file.

#include "app/library/LibraryLoader.h"
#include "app/store/StoredChanges.h"

#include <string>

namespace quavera::store {

// Which library the content is: "pid:" and its "Library Persistent ID" when the file has one,
// else "path:" and the file's path, so two libraries never share changes.
std::string libraryKeyOf(const LibraryContent& content, const std::string& path);

// Songs and playlists the file gives no persistent ID get one derived from what identifies
// them there (a song's "Track ID" and path, a playlist's place and name), the same at every
// load, so the store can name them.
void assignFallbackIdentities(LibraryContent& content);

// One pass over the library: stored values replace the file's, hidden songs leave the library,
// imported songs join it (with Track IDs after the file's), and playlists take the user's
// names and item lists; deleted ones leave, playlists made in Quavera follow the file's. What
// the user never changed stays as the file has it.
void applyChanges(LibraryContent& content, const StoredChanges& changes);

} // namespace quavera::store
