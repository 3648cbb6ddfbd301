#pragma once
// Reads a sound file's tags and stream properties into a song description.

#include "app/import/SongDescription.h"

#include <optional>
#include <string>

namespace quavera::importer {

// Why a file gave no song: it holds no sound FFmpeg decodes, its sound is damaged, or it cannot
// be read at all (permissions, gone).
enum class ReadFailure { NotSound, Damaged, Unreadable };

struct SongReading {
    std::optional<SongDescription> song;
    std::string error; // why there is no song: "not a sound file", "damaged: ...", ...
    ReadFailure failure = ReadFailure::NotSound;
};

// path must be absolute. A file is judged by its content; its extension only settles what
// the content leaves open.
SongReading readSongDescription(const std::string& path);

} // namespace quavera::importer
