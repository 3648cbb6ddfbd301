#pragma once

#include "tta_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ttaencoder {

// A PCM (8/16/24/32-bit) or IEEE float (32-bit) WAV file as TTA input:
// samples interleaved, 8-bit made signed, floats as bit patterns.
struct WavFile {
    Format format;
    std::vector<int32_t> samples;
};

// Parses the bytes of a RIFF/WAVE file; throws EncodeError when it cannot.
WavFile parse_wav(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace ttaencoder
