#pragma once
// MP3 length without the encoder's delay and padding, which LAME (and FFmpeg's
// LAME-compatible writer) record after the Xing/Info header. Without it the
// length counts up to a frame and a half of silence the player never plays.

#include <optional>
#include <taglib/mpegfile.h>

namespace quavera::importer {

// Milliseconds of music, or empty when the file carries no such record.
std::optional<int> mpegGaplessLengthMs(TagLib::MPEG::File& file);

} // namespace quavera::importer
