#pragma once
// What a file's tags hold now, for the fields an edit is about to change: written back, it
// undoes the edit in the file.

#include "app/tags/TagEdit.h"

#include <optional>
#include <string>

namespace quavera::tags {

// The fields set in `about` (their values ignored) as the file at path holds them; rating and
// play count are left out (the library's own are the ones to put back). Empty when the file
// cannot be read.
std::optional<TagEdit> snapshotTags(const std::string& path, const TagEdit& about);

// The lyrics the file's tags hold; "" for none.
std::string lyricsInFile(const std::string& path);

} // namespace quavera::tags
