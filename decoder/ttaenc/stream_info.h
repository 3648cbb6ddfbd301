#pragma once

#include "ttaenc/byte_source.h"
#include "ttaenc/stream_format.h"

#include <cstdint>
#include <optional>

namespace ttaenc {

// What a file's start tells about its stream, read the way the decoder reads
// it, for callers that only describe a file (a music library) and decode nothing.
struct stream_info {
    uint32_t header_offset; // where the TTA header starts: after a skipped ID3v2 tag
    tta_hdr hdr;
    stream_layout layout;
};

// Empty for anything the decoder would refuse at its start: a short file, a
// corrupted ID3v2 size, a wrong id, a header CRC mismatch or an unusable layout.
std::optional<stream_info> read_stream_info(const ByteSource& in);

} // namespace ttaenc
