#pragma once

#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ttaenc {

inline constexpr size_t kWaveHdrSize = 36;    // wave_hdr: RIFF chunk and fmt sub-chunk
inline constexpr size_t kSubchunkHdrSize = 8; // subchunk_hdr: "data" and its size

// The 44-byte RIFF/WAVE header, little-endian, sized from DataLength (so a
// decode that stops early still announces the full length).
std::array<uint8_t, kWaveHdrSize + kSubchunkHdrSize> make_wave_header(const tta_hdr& hdr,
                                                                      const stream_layout& l);

// Slots of a frame as little-endian bytes: 8-bit as unsigned (slot + 128),
// 16/24/32-bit as their low bytes. Floating-point samples sit in every
// second slot (where the halves were joined); 32-bit integers in every slot.
void pack_samples(const int32_t* data, uint32_t byte_size, uint32_t is_float, uint32_t num_chan,
                  uint32_t len, uint8_t* out);

// Packs num_chan x len samples (num_chan = the header's NumChannels) into
// block and writes them as items of byte_size bytes. Returns the items
// written; none at all is error code 7.
size_t write_wave(const int32_t* data, uint32_t byte_size, uint32_t is_float, uint32_t num_chan,
                  uint32_t len, ByteSink& fdout, Console& console, std::vector<uint8_t>& block);

} // namespace ttaenc
