#pragma once

#include "ttaenc/bit_reader.h"

#include <cstdint>
#include <cstring>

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

namespace simd {
typedef int32_t v4si __attribute__((vector_size(16)));
typedef uint32_t v4su __attribute__((vector_size(16)));

[[gnu::always_inline]] inline v4si load(const int32_t* p) {
    v4si v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(int32_t* p, v4si v) {
    std::memcpy(p, &v, sizeof v);
}
} // namespace simd

// Decoding filter with the same arithmetic as hybrid_filter mode 0, on
// four-lane vectors: whole-vector loads and stores only, so the next sample
// never waits on narrow stores, and the history moves by lane shuffles.
[[gnu::always_inline]] inline int32_t hybrid_filter_fast(fltst& fs, int32_t residual) {
    using simd::v4si;
    using simd::v4su;
    v4su qlo = reinterpret_cast<v4su>(simd::load(fs.qm));
    v4su qhi = reinterpret_cast<v4su>(simd::load(fs.qm + 4));
    const v4si xlo = simd::load(fs.dx), xhi = simd::load(fs.dx + 4);
    const v4si llo = simd::load(fs.dl), lhi = simd::load(fs.dl + 4);
    if (fs.error != 0) {
        // +dx for a positive error, -dx for a negative one: (dx ^ m) - m.
        const int32_t m = fs.error >> 31;
        qlo += reinterpret_cast<v4su>((xlo ^ m) - m);
        qhi += reinterpret_cast<v4su>((xhi ^ m) - m);
    }
    const v4su prod = reinterpret_cast<v4su>(llo) * qlo + reinterpret_cast<v4su>(lhi) * qhi;
    const uint32_t sum = static_cast<uint32_t>(fs.round) + prod[0] + prod[1] + prod[2] + prod[3];
    const int32_t value = wrap_add(residual, static_cast<int32_t>(sum) >> fs.shift);

    // Steps from the signs of dl[4..7] before this value enters: 1, 2, 2, 4.
    const v4si neg = lhi >> 31;
    const v4si steps = {1, 2, 2, 4};
    const v4si zero = {0, 0, 0, 0};
    const v4si nxhi = (steps ^ neg) - neg;
    const v4si nxlo = __builtin_shufflevector(xlo, xhi, 1, 2, 3, 4);
    const v4si nllo = __builtin_shufflevector(llo, lhi, 1, 2, 3, 4);
    v4si nlhi;
    if (fs.mutex) {
        // [value - (dl5+dl6+dl7), value - (dl6+dl7), value - dl7, value]
        const v4su t = reinterpret_cast<v4su>(__builtin_shufflevector(lhi, zero, 1, 2, 3, 4));
        const v4su t2 = t + __builtin_shufflevector(t, reinterpret_cast<v4su>(zero), 1, 2, 3, 4);
        const v4su t3 = t2 + __builtin_shufflevector(t2, reinterpret_cast<v4su>(zero), 2, 3, 4, 5);
        nlhi = reinterpret_cast<v4si>(static_cast<uint32_t>(value) - t3);
    } else {
        const v4si v = {value, value, value, value};
        nlhi = __builtin_shufflevector(lhi, v, 1, 2, 3, 4);
    }
    simd::store(fs.qm, reinterpret_cast<v4si>(qlo));
    simd::store(fs.qm + 4, reinterpret_cast<v4si>(qhi));
    simd::store(fs.dx, nxlo);
    simd::store(fs.dx + 4, nxhi);
    simd::store(fs.dl, nllo);
    simd::store(fs.dl + 4, nlhi);
    fs.dx[8] = nxhi[3];
    fs.dl[8] = value;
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
