#pragma once

#include "ttaenc/byte_source.h"
#include "ttaenc/stream_info.h"

#include <cstdint>

namespace ttaenc {

// Sample frames (one sample per channel) the file really holds. A cut-off
// copy keeps its header's DataLength, so with a trusted seek table only the
// frames that start inside the file count (one cut short decodes as any
// damaged frame does, to silence). Without one, no sample takes less than one
// bit per channel (its Rice code's terminating zero), which bounds what the
// bytes after the table can hold.
uint64_t samples_present(const ByteSource& in, const stream_info& info);

} // namespace ttaenc
