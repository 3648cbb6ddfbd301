#pragma once
// What an MP3's tags hold beyond what TagLib's reading of them gives: the ID3v2 frames after a
// damaged one (TagLib ends the tag there), then ID3v1 for what ID3v2 lacks.

#include "app/import/SongDescription.h"

#include <taglib/mpegfile.h>

namespace quavera::importer {

void fillMpegTagGaps(TagLib::MPEG::File& file, SongDescription& song);

} // namespace quavera::importer
