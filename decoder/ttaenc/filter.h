#pragma once

#include "ttaenc/bit_reader.h"

#include <cstdint>

namespace ttaenc {

// Adaptive eight-tap sign-sign filter state.
struct fltst {
    int32_t shift;
    int32_t round;
    int32_t error;
    int32_t mutex;
    int32_t qm[16];
    int32_t dx[16];
    int32_t dl[16];
};

// Per-channel decoder state.
struct encoder {
    fltst fst;
    adapt rice;
    int32_t last;
};

struct flt_params {
    int32_t shift;
    int32_t mutex;
};

// Filter parameters indexed by byte_size - 1.
inline constexpr flt_params flt_set[4] = {{10, 1}, {9, 1}, {10, 1}, {12, 0}};

void filter_init(fltst& fs, int32_t shift, int32_t mode);
void encoder_init(encoder* tta, uint32_t nch, uint32_t byte_size);

// Copies 8 words from pB to pA, word 0 first (pB = pA + 1 moves a history down).
void memshl(int32_t* pA, const int32_t* pB);

// The filter as the format states it, step by step: the reference the fast
// version is tested against. mode 0, the only one decoding uses, rebuilds
// the sample from the residual in *in.
void hybrid_filter(fltst& fs, int32_t* in, int32_t mode);

// Wrapping 32-bit arithmetic: the format relies on it.
[[gnu::always_inline]] inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
[[gnu::always_inline]] inline int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// s(x) = +1 for x >= 0, -1 for x < 0.
[[gnu::always_inline]] inline int32_t sign_step(int32_t x) {
    return (x >> 30) | 1;
}

// Decoding filter with the same arithmetic as hybrid_filter mode 0, written
// as whole-vector loops the compiler turns into SIMD.
[[gnu::always_inline]] inline int32_t hybrid_filter_fast(fltst& fs, int32_t residual) {
    uint32_t* qm = reinterpret_cast<uint32_t*>(fs.qm);
    const uint32_t* dx = reinterpret_cast<const uint32_t*>(fs.dx);
    const uint32_t* dl = reinterpret_cast<const uint32_t*>(fs.dl);
    if (fs.error < 0) {
        for (int i = 0; i < 8; ++i)
            qm[i] -= dx[i];
    } else if (fs.error > 0) {
        for (int i = 0; i < 8; ++i)
            qm[i] += dx[i];
    }
    uint32_t sum = static_cast<uint32_t>(fs.round);
    for (int i = 0; i < 8; ++i)
        sum += dl[i] * qm[i];

    int32_t* sdx = fs.dx;
    int32_t* sdl = fs.dl;
    const int32_t value = wrap_add(residual, static_cast<int32_t>(sum) >> fs.shift);
    // Shift the histories down while writing the new entries straight into
    // their shifted places (entry 8 keeps the value written this step).
    for (int i = 0; i < 4; ++i) {
        sdx[i] = sdx[i + 1];
        sdl[i] = sdl[i + 1];
    }
    const int32_t s4 = sign_step(sdl[4]), s5 = sign_step(sdl[5]);
    const int32_t s6 = sign_step(sdl[6]), s7 = sign_step(sdl[7]);
    sdx[4] = s4;
    sdx[5] = s5 * 2;
    sdx[6] = s6 * 2;
    sdx[7] = s7 * 4;
    sdx[8] = s7 * 4;
    if (fs.mutex) {
        const int32_t d7 = wrap_sub(value, sdl[7]);
        const int32_t d6 = wrap_sub(d7, sdl[6]);
        const int32_t d5 = wrap_sub(d6, sdl[5]);
        sdl[4] = d5;
        sdl[5] = d6;
        sdl[6] = d7;
    } else {
        sdl[4] = sdl[5];
        sdl[5] = sdl[6];
        sdl[6] = sdl[7];
    }
    sdl[7] = value;
    sdl[8] = value;
    fs.error = residual;
    return value;
}

// Fixed first-order predictor: last x (2^k - 1) / 2^k, floored, k = 4 for
// 8-bit, 5 for 16- and 24-bit; 32-bit adds last unchanged.
template <uint32_t ByteSize> [[gnu::always_inline]] inline int32_t predict(int32_t last) {
    if constexpr (ByteSize == 4) {
        return last;
    } else {
        constexpr int k = ByteSize == 1 ? 4 : 5;
        const int64_t l = last;
        return static_cast<int32_t>(((l << k) - l) >> k);
    }
}
int32_t predict(uint32_t byte_size, int32_t last);

// Undoes the inter-channel coding of one sample's nch slots (nch > 1).
[[gnu::always_inline]] inline void interchannel_decode(int32_t* p, uint32_t nch) {
    p[nch - 1] = wrap_add(p[nch - 1], p[nch - 2] / 2);
    for (int64_t r = int64_t{nch} - 2; r >= 0; --r)
        p[r] = wrap_sub(p[r + 1], p[r]);
}

// Reverses the order of the 16 low bits.
[[gnu::always_inline]] inline uint32_t reverse16(uint32_t x) {
    x &= 0xFFFFu;
    x = ((x & 0x5555u) << 1) | ((x >> 1) & 0x5555u);
    x = ((x & 0x3333u) << 2) | ((x >> 2) & 0x3333u);
    x = ((x & 0x0F0Fu) << 4) | ((x >> 4) & 0x0F0Fu);
    return ((x & 0x00FFu) << 8) | (x >> 8);
}

// Joins the coded halves of a floating-point sample: p[-1] (high half) and
// p[0] (low half, odd slot) become the IEEE single bit pattern in p[-1].
[[gnu::always_inline]] inline void float_join(int32_t* p) {
    const uint32_t negative = static_cast<uint32_t>(p[0]) & 0x80000000u;
    uint32_t data_hi = static_cast<uint32_t>(p[-1]);
    const uint32_t mag = p[0] < 0 ? 0u - static_cast<uint32_t>(p[0]) : static_cast<uint32_t>(p[0]);
    const uint32_t data_lo = mag - 1;
    if (data_hi || data_lo)
        data_hi += 0x3F80;
    p[-1] = static_cast<int32_t>((data_hi << 16) | reverse16(data_lo) | negative);
}

} // namespace ttaenc
