#pragma once
// The "Kind" a song shows, worded as iTunes words it ("AAC audio file", "MPEG-4 video file").

#include "app/import/AudioFileKind.h"

#include <string>
#include <taglib/tfile.h>

namespace quavera::importer {

// A file TagLib opened, with its audio properties read.
std::string kindOfTagLibFile(AudioFileKind kind, TagLib::File& file, const std::string& path);

// A file FFmpeg reads: its decoder's and container's names as FFmpeg gives them.
struct FfmpegStream {
    std::string codec;     // "wmav2", "dsd_lsbf_planar", "eac3" ...
    std::string container; // "asf", "matroska,webm", "mov,mp4,m4a,3gp,3g2,mj2" ...
    bool movingPicture = false;
};
std::string kindOfFfmpegFile(const FfmpegStream& stream, const std::string& path);

} // namespace quavera::importer
