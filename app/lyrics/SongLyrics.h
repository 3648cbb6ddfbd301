#pragma once
// The lyrics shown for a song: its own tags, or a ".lrc" file beside it with the same name.

#include "app/lyrics/Lyrics.h"

#include <filesystem>
#include <string>

namespace quavera::lyrics {

// "/music/Song.mp3" → "/music/Song.lrc" (or ".LRC" where only that exists); empty when there is
// neither.
std::filesystem::path lrcFileBeside(const std::filesystem::path& songPath);

// The lyrics of a ".lrc" file in any encoding; empty when it cannot be read or is too large to
// be lyrics.
Lyrics readLrcFile(const std::filesystem::path& path);

// Synced lyrics win over unsynced; between two alike, the song's own tags win over the file
// beside it. Reads files: never call it on the interface thread.
Lyrics readSongLyrics(const std::string& songPath);

} // namespace quavera::lyrics
