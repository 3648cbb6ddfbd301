#pragma once
// Writes an edit into a song's file, in the tag its format uses: ID3v2.4 for MP3 (and WAV,
// AIFF), Vorbis comments for FLAC, Ogg and Opus, MP4 items, APEv2 for WavPack, Monkey's Audio,
// Musepack and TTA. The change is made on a copy that replaces the file only once it is whole
// and on disk; a file that cannot take it keeps its old bytes. The sound itself is never
// rewritten.

#include "app/tags/TagEdit.h"
#include "app/tags/TagWriteResult.h"

#include <string>

namespace quavera::tags {

TagWriteResult writeTags(const std::string& path, const TagEdit& edit);

} // namespace quavera::tags
