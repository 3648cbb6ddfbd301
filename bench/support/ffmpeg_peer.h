#pragma once

#include <string>

namespace quavera::bench {

// The peer for starting a song: the bare FFmpeg calls any player makes to get
// from a path to the first decoded frame (open, find the stream, open the
// decoder, decode one frame). Milliseconds taken, or -1 when FFmpeg cannot
// open the file.
double ffmpegOpenToFirstFrameMillis(const std::string& path);

} // namespace quavera::bench
