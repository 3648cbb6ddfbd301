#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A TTA version 1 encoder, the inverse of the decoder, used only to make test
// and benchmark fixtures. It is written apart from the decoder's code (its
// own CRC, filter, predictor and Rice coder) so the two check each other.
namespace ttaencoder {

struct Format {
    uint16_t AudioFormat = 1; // 3: IEEE float samples given as their bit patterns
    uint16_t NumChannels = 2;
    uint16_t BitsPerSample = 16;
    uint32_t SampleRate = 44100;
};

struct Id3Tag {
    bool present = false;
    uint32_t size = 0; // tag size without header and footer
    bool footer = false;
};

struct Encoded {
    std::vector<uint8_t> bytes;
    uint32_t header_offset = 0; // where the 22-byte TTA header starts
    uint32_t seek_table_offset = 0;
    std::vector<uint32_t> frame_offsets; // absolute, one per frame
    std::vector<uint32_t> frame_sizes;   // as in the seek table (bit stream + CRC)
};

// Raised for samples the format cannot code (residuals beyond what its
// zigzag mapping holds, or a Rice parameter past 31).
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// samples: interleaved, NumChannels values per sample; their count must be a
// multiple of NumChannels.
Encoded encode(const Format& format, std::span<const int32_t> samples, const Id3Tag& tag = {});

// Samples per channel in a frame for a sample rate, as the format defines it.
uint32_t frame_length(uint32_t SampleRate);

// The bitwise CRC-32 (no table) the encoder uses.
uint32_t crc32_bitwise(const uint8_t* p, size_t n);

} // namespace ttaencoder
