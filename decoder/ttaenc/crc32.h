#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ttaenc {

// CRC-32 of ISO-HDLC / IEEE 802.3 (reflected polynomial 0xEDB88320), as zlib.
extern const std::array<uint32_t, 256> crc32_table;

// Whole CRC of len bytes: initial 0xFFFFFFFF, final XOR 0xFFFFFFFF.
uint32_t crc32(const uint8_t* buffer, uint32_t len);

// Running form without initial value or final XOR, so a frame's CRC can be
// folded over pieces as its bytes pass through the input buffer.
uint32_t crc32_fold(uint32_t crc, const uint8_t* p, size_t n);

// One table step per byte; the reference crc32_fold is tested against.
uint32_t crc32_fold_bytewise(uint32_t crc, const uint8_t* p, size_t n);

// Whether a stored header or frame CRC accepts the bytes. Fuzz builds accept
// every value, so that mutated inputs get past the checks into the frames.
inline bool crc_accepts(uint32_t stored, uint32_t computed) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    (void)stored;
    (void)computed;
    return true;
#else
    return stored == computed;
#endif
}

} // namespace ttaenc
