#pragma once
// The lyrics a song file carries in its own tags: ID3v2 USLT and SYLT, Vorbis comments LYRICS
// and UNSYNCEDLYRICS, MP4 ©lyr, APE and ASF Lyrics. The file is only ever read.

#include "app/lyrics/Lyrics.h"

#include <string>

namespace quavera::lyrics {

// Empty when the file has none, cannot be read or is not a sound file. Synced lyrics win over
// unsynced ones.
Lyrics readTagLyrics(const std::string& path);

} // namespace quavera::lyrics
