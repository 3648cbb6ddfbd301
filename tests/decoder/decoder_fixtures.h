#pragma once

#include "tta_encoder.h"
#include "ttaenc/decompress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace decoder_test {

// What one decode produced.
struct Decoded {
    int result = -1;
    std::vector<uint8_t> wav;
    std::string out; // standard output
    std::string err; // standard error
};

Decoded run_decode(const std::vector<uint8_t>& tta, ttaenc::DecodeOptions options = {});

// Deterministic signals, interleaved, within the range of bits.
enum class Signal { sine, noise, square, silence, ramp, speechlike };
std::vector<int32_t> make_signal(Signal kind, uint32_t channels, uint32_t samples, unsigned bits,
                                 uint32_t seed = 1);
std::vector<int32_t> make_float_signal(uint32_t channels, uint32_t samples);

// The WAV file the decoder must write for these samples, built by the test
// itself: header from the format, samples little-endian.
std::vector<uint8_t> expected_wav(const ttaencoder::Format& format,
                                  const std::vector<int32_t>& samples);

// A TTA file around hand-written frame bit streams (each gets its CRC).
std::vector<uint8_t> hand_file(uint16_t audio_format, uint16_t channels, uint16_t bits,
                               uint32_t rate, uint32_t data_length,
                               const std::vector<std::vector<uint8_t>>& frames);

// A bare 22-byte header with a correct CRC, then a seek table of `words`
// words (CRC last) and `tail` zero bytes.
std::vector<uint8_t> header_file(uint16_t audio_format, uint16_t channels, uint16_t bits,
                                 uint32_t rate, uint32_t data_length, size_t tail = 64);

void put_le32(std::vector<uint8_t>& v, size_t at, uint32_t x);
uint32_t get_le32(const std::vector<uint8_t>& v, size_t at);

inline const std::string kSep = "------------------------------------------------------------";
inline const std::string kErase = "\x1b[2K";

} // namespace decoder_test
