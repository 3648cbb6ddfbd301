#pragma once
// Reads a sound file's tags and stream properties into a song description.

#include "app/import/SongDescription.h"

#include <optional>
#include <string>

namespace quavera::importer {

struct SongReading {
    std::optional<SongDescription> song;
    std::string error; // why there is no song: a sentence for the user
};

// path must be absolute. Files the player does not play are refused by their
// extension, before anything is read.
SongReading readSongDescription(const std::string& path);

} // namespace quavera::importer
