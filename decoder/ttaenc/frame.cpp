/*
 * Decodes the residuals of one frame into samples, through a loop specialised at compile time by
 * sample width, channel count and filter kind. decode_frame resets the channel states, then picks
 * the reference filter or the fast one, and the fast one picks the AVX2 build when the processor
 * has it. In every variant a residual passes the adaptive filter, then the fixed predictor, and
 * then the channel or float join. Nothing reports success from here; the caller asks the reader
 * afterwards.
 */
#include "ttaenc/frame.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ttaenc {
namespace {

// Nch 0: channel count known only at run time.
template <uint32_t ByteSize, bool IsFloat, uint32_t Nch, FilterKind Kind>
[[gnu::always_inline]] inline void decode_codes(BitReader& br, encoder* tta, uint32_t num_chan,
                                                int32_t* data, uint32_t framelen) {
    const uint32_t nch = Nch ? Nch : num_chan;
    // The loop works on a local cursor, so the commit after it is needed on the early exit too;
    // without it the reader would not learn how far decoding got.
    BitCursor cursor = br.cursor();
    int32_t* p = data;
    for (uint32_t s = 0; s < framelen; ++s, p += nch) {
        for (uint32_t c = 0; c < nch; ++c) {
            encoder& enc = tta[c];
            int32_t value = decode_residual(br, cursor, enc.rice);
            if constexpr (Kind == FilterKind::fast) {
                value = hybrid_filter_fast(enc.fst, value);
            } else {
                hybrid_filter(enc.fst, &value, 0);
            }
            value = wrap_add(value, predict<ByteSize>(enc.last));
            enc.last = value;
            p[c] = value;
            if constexpr (IsFloat) {
                // A float sample takes two slots, high half in the even one and low half in the
                // odd one, so the join waits for the odd slot. It changes only data; enc.last
                // keeps the coded value that the next prediction needs.
                if (c & 1)
                    float_join(p + c);
            }
        }
        if constexpr (!IsFloat) {
            if (nch > 1)
                interchannel_decode(p, nch);
        }
        // Tested once per sample, after all its channels are done. On an early exit the remaining
        // slots of data keep their old contents.
        if (cursor.end == 0) [[unlikely]]
            break;
    }
    br.commit(cursor);
}

template <uint32_t ByteSize, FilterKind Kind>
[[gnu::always_inline]] inline void dispatch_channels(BitReader& br, encoder* tta,
                                                     const stream_layout& l, int32_t* data,
                                                     uint32_t framelen) {
    // Tested before the channel count, because a float stream with num_chan 2 would otherwise
    // match the integer stereo case.
    if (l.is_float)
        decode_codes<ByteSize, true, 0, Kind>(br, tta, l.num_chan, data, framelen);
    else if (l.num_chan == 2)
        decode_codes<ByteSize, false, 2, Kind>(br, tta, 2, data, framelen);
    else if (l.num_chan == 1)
        decode_codes<ByteSize, false, 1, Kind>(br, tta, 1, data, framelen);
    else
        decode_codes<ByteSize, false, 0, Kind>(br, tta, l.num_chan, data, framelen);
}

template <FilterKind Kind>
[[gnu::always_inline]] inline void dispatch(BitReader& br, encoder* tta, const stream_layout& l,
                                            int32_t* data, uint32_t framelen) {
    switch (l.byte_size) {
    case 1:
        return dispatch_channels<1, Kind>(br, tta, l, data, framelen);
    case 2:
        return dispatch_channels<2, Kind>(br, tta, l, data, framelen);
    case 3:
        return dispatch_channels<3, Kind>(br, tta, l, data, framelen);
    default:
        return dispatch_channels<4, Kind>(br, tta, l, data, framelen);
    }
}

// Every helper of the frame loop is inlined, so this copy is compiled for
// AVX2 (with BMI1/2, which every AVX2 processor has) as a whole: 32-bit
// vector multiplies, lane shifts and bit-field extracts that plain x86-64
// (SSE2) has to emulate or spell out.
#if defined(__x86_64__)
#define ARDELIO_HAVE_AVX2_CLONE 1
#define ARDELIO_AVX2 __attribute__((target("avx2,bmi,bmi2")))

// Integer stereo, the common case: both channels' filters run side by side
// in 256-bit registers (channel 0 in the low 128 bits, channel 1 in the high
// ones), their whole state held in registers for the frame. Same arithmetic
// as hybrid_filter_fast lane for lane; the per-frame reset is the zero state.
template <uint32_t ByteSize>
ARDELIO_AVX2 void decode_stereo_avx2(BitReader& br, encoder* tta, int32_t* data,
                                     uint32_t framelen) {
    constexpr int32_t shift = flt_set[ByteSize - 1].shift;
    constexpr bool mutex = flt_set[ByteSize - 1].mutex != 0;
    const __m256i round = _mm256_set1_epi32(1 << (shift - 1));
    const __m256i steps = _mm256_setr_epi32(1, 2, 2, 4, 1, 2, 2, 4);
    const __m256i one = _mm256_set1_epi32(1);
    // Matches the zeros that encoder_init leaves in fst, so nothing is loaded from there. This
    // holds only because decoding starts at the beginning of a frame.
    __m256i qlo = _mm256_setzero_si256(), qhi = qlo, xlo = qlo, xhi = qlo, llo = qlo, lhi = qlo;
    __m256i err = qlo;
    adapt r0 = tta[0].rice, r1 = tta[1].rice;
    int32_t last0 = 0, last1 = 0;
    BitCursor cursor = br.cursor();
    for (uint32_t s = 0; s < framelen; ++s) {
        // Both residuals are read before any filtering, channel 0 first, which is the same
        // bitstream order as in decode_codes.
        const int32_t e0 = decode_residual(br, cursor, r0);
        const int32_t e1 = decode_residual(br, cursor, r1);
        // qm moves by dx in the direction of the previous residual's sign.
        qlo = _mm256_add_epi32(qlo, _mm256_sign_epi32(xlo, err));
        qhi = _mm256_add_epi32(qhi, _mm256_sign_epi32(xhi, err));
        __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(llo, qlo), _mm256_mullo_epi32(lhi, qhi));
        // Adds up the four lanes within each 128-bit half, so the channels stay apart. [a, b, c,
        // d] becomes [a+c, b+d, a+c, b+d] after the first step, and a+b+c+d in each lane after the
        // second.
        sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, 0x4E));
        sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, 0xB1));
        sum = _mm256_srai_epi32(_mm256_add_epi32(sum, round), shift);
        // Kept until the next iteration, where the sign instruction negates, zeroes or keeps dx by
        // it; a zero residual therefore leaves qm unchanged.
        err = _mm256_setr_epi32(e0, e0, e0, e0, e1, e1, e1, e1);
        // Lane 0 of each half holds that channel's prediction.
        const __m256i value = _mm256_add_epi32(err, _mm256_shuffle_epi32(sum, 0));
        // New steps from the signs of dl[4..7] (zero counts as positive).
        const __m256i nxhi = _mm256_sign_epi32(steps, _mm256_or_si256(lhi, one));
        // Moves each half's history down one lane and pulls lane 0 of xhi in at the top, so it has
        // to run before xhi is replaced. The same holds for llo and lhi below.
        xlo = _mm256_alignr_epi8(xhi, xlo, 4);
        xhi = nxhi;
        const __m256i nllo = _mm256_alignr_epi8(lhi, llo, 4);
        if constexpr (mutex) {
            // Builds the suffix sums of dl[5..7]. With dl[5..7] = 2, 1, 4, t3 is [7, 5, 4, 0], and
            // value 10 gives a new upper history of [3, 5, 6, 10].
            const __m256i t = _mm256_srli_si256(lhi, 4);
            const __m256i t2 = _mm256_add_epi32(t, _mm256_srli_si256(t, 4));
            const __m256i t3 = _mm256_add_epi32(t2, _mm256_srli_si256(t2, 8));
            lhi = _mm256_sub_epi32(value, t3);
        } else {
            lhi = _mm256_alignr_epi8(value, lhi, 4);
        }
        llo = nllo;
        int32_t v0 = _mm256_cvtsi256_si32(value);
        int32_t v1 = _mm256_extract_epi32(value, 4);
        v0 = wrap_add(v0, predict<ByteSize>(last0));
        v1 = wrap_add(v1, predict<ByteSize>(last1));
        // Saved before interchannel_decode rewrites p, since prediction runs on the coded channels
        // and not on the output samples.
        last0 = v0;
        last1 = v1;
        int32_t* p = data + 2 * size_t{s};
        p[0] = v0;
        p[1] = v1;
        interchannel_decode(p, 2);
        if (cursor.end == 0) [[unlikely]]
            break;
    }
    br.commit(cursor);
    // Only the rice state goes back to tta. The filter history and last values lived in registers
    // and are dropped, which works because decode_frame resets every channel before the next
    // frame.
    tta[0].rice = r0;
    tta[1].rice = r1;
}

template <uint32_t ByteSize>
ARDELIO_AVX2 void dispatch_avx2_channels(BitReader& br, encoder* tta, const stream_layout& l,
                                         int32_t* data, uint32_t framelen) {
    if (!l.is_float && l.num_chan == 2)
        decode_stereo_avx2<ByteSize>(br, tta, data, framelen);
    else
        dispatch_channels<ByteSize, FilterKind::fast>(br, tta, l, data, framelen);
}

ARDELIO_AVX2 void decode_fast_avx2(BitReader& br, encoder* tta, const stream_layout& l,
                                   int32_t* data, uint32_t framelen) {
    switch (l.byte_size) {
    case 1:
        return dispatch_avx2_channels<1>(br, tta, l, data, framelen);
    case 2:
        return dispatch_avx2_channels<2>(br, tta, l, data, framelen);
    case 3:
        return dispatch_avx2_channels<3>(br, tta, l, data, framelen);
    default:
        return dispatch_avx2_channels<4>(br, tta, l, data, framelen);
    }
}

// The static is set on the first call, and C++ makes that initialisation safe when several threads
// decode frames at once.
bool cpu_has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    return yes;
}
#endif

void decode_fast(BitReader& br, encoder* tta, const stream_layout& l, int32_t* data,
                 uint32_t framelen) {
#ifdef ARDELIO_HAVE_AVX2_CLONE
    if (cpu_has_avx2())
        return decode_fast_avx2(br, tta, l, data, framelen);
#endif
    dispatch<FilterKind::fast>(br, tta, l, data, framelen);
}

} // namespace

void decode_frame(BitReader& br, encoder* tta, const stream_layout& layout, int32_t* data,
                  uint32_t framelen, FilterKind kind) {
    // Starting each frame from a reset state makes it independent of the frames before it, which
    // is what allows frames to be decoded ahead. data needs room for num_chan * framelen slots.
    encoder_init(tta, layout.num_chan, layout.byte_size);
    if (kind == FilterKind::fast)
        decode_fast(br, tta, layout, data, framelen);
    else
        dispatch<FilterKind::reference>(br, tta, layout, data, framelen);
}

} // namespace ttaenc
