#pragma once
// A song as FFmpeg reads it: for files TagLib cannot open (TAK, DSD, AC-3, ADTS AAC, Shorten,
// Matroska, RF64 ...) or whose stream it cannot describe (MP4 holding FLAC, Opus or AC-3). The
// same reader plays the file, so what it reads here is what will be heard.

#include "app/import/SongDescription.h"

#include <string>

namespace quavera::importer {

enum class FfmpegPart { StreamOnly, StreamAndTags };

// False, with why, when FFmpeg finds no sound it can decode in the file.
bool describeWithFfmpeg(const std::string& path, FfmpegPart part, SongDescription& song,
                        std::string& why);

} // namespace quavera::importer
