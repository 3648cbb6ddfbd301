#pragma once

#include "ttaenc/bit_reader.h"
#include "ttaenc/filter.h"
#include "ttaenc/stream_format.h"

#include <cstdint>

namespace ttaenc {

enum class FilterKind { fast, reference };

// Resets every channel's state (encoder_init) and rebuilds the framelen x
// num_chan slots of one frame from its codes. Stops early once the reader
// reports the frame damaged; done_buffer_read then fails it.
void decode_frame(BitReader& br, encoder* tta, const stream_layout& layout, int32_t* data,
                  uint32_t framelen, FilterKind kind = FilterKind::fast);

} // namespace ttaenc
