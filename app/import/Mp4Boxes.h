#pragma once
// What an ISO media file (MP4, M4A, M4B, 3GPP) says of itself in its boxes beyond what TagLib
// reads: the brand it claims and whether one of its tracks is a video track.

#include <string>
#include <taglib/tfile.h>

namespace quavera::importer {

// The file-type box's major brand ("M4A ", "M4B ", "3g2a" ...); empty without one.
std::string mp4MajorBrand(TagLib::File& file);

// True when a track of the movie has a video handler. Reads box headers only.
bool mp4HasVideoTrack(TagLib::File& file);

} // namespace quavera::importer
