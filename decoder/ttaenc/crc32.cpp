/*
 * Computes CRC-32 eight bytes at a time from tables built at compile time, leaving the last n mod
 * 8 bytes to a bytewise loop. Both folds take and return the raw register, so calls can be chained
 * over consecutive pieces; the initial value and the final inversion are applied in crc32 alone.
 */
#include "ttaenc/crc32.h"

#include <cstring>

namespace ttaenc {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

constexpr uint32_t table_entry(uint32_t i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
        c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
    return c;
}

// Slicing-by-8: table k advances a byte that sits k bytes before the end of
// an 8-byte group, so eight bytes cost eight independent lookups.
using SliceTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr SliceTables make_slices() {
    SliceTables t{};
    for (uint32_t i = 0; i < 256; ++i)
        t[0][i] = table_entry(i);
    // Row k is row k - 1 pushed through one more zero byte. t[0] must be complete first, because
    // the low byte can index any of its entries.
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constexpr SliceTables kSlices = make_slices();

} // namespace

const std::array<uint32_t, 256> crc32_table = kSlices[0];

uint32_t crc32_fold_bytewise(uint32_t crc, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        crc = (crc >> 8) ^ crc32_table[(crc ^ p[i]) & 0xFFu];
    return crc;
}

uint32_t crc32_fold(uint32_t crc, const uint8_t* p, size_t n) {
    const auto& t = kSlices;
    while (n >= 8) {
        uint32_t lo = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        // The register overlaps only the first four bytes, so it is mixed into lo alone.
        lo ^= crc;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    return crc32_fold_bytewise(crc, p, n);
}

uint32_t crc32(const uint8_t* buffer, uint32_t len) {
    return crc32_fold(0xFFFFFFFFu, buffer, len) ^ 0xFFFFFFFFu;
}

} // namespace ttaenc
