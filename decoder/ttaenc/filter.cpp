/*
 * Holds the step-by-step form of the adaptive filter, the reset of the per-channel state and a
 * run-time choice of predictor width. The reset must come before a frame's first residual, and
 * residuals must then be filtered in order, because each call adapts the weights by the error and
 * steps the previous call left.
 */
#include "ttaenc/filter.h"

#include <cstring>

namespace ttaenc {

void filter_init(fltst& fs, int32_t shift, int32_t mode) {
    std::memset(&fs, 0, sizeof fs);
    fs.shift = shift;
    // Half of 1 << shift, so the later right shift rounds to nearest: shift 10 gives 512. shift
    // must be at least 1.
    fs.round = 1 << (shift - 1);
    fs.mutex = mode;
}

void encoder_init(encoder* tta, uint32_t nch, uint32_t byte_size) {
    const flt_params& set = flt_set[byte_size - 1];
    for (uint32_t i = 0; i < nch; ++i) {
        filter_init(tta[i].fst, set.shift, set.mutex);
        rice_init(tta[i].rice, 10, 10);
        tta[i].last = 0;
    }
}

void memshl(int32_t* pA, const int32_t* pB) {
    for (int i = 0; i < 8; ++i)
        pA[i] = pB[i];
}

void hybrid_filter(fltst& fs, int32_t* in, int32_t mode) {
    int32_t* pA = fs.dl;
    int32_t* pB = fs.qm;
    int32_t* pM = fs.dx;
    int32_t sum = fs.round;

    for (int i = 0; i < 8; ++i) {
        if (fs.error < 0)
            pB[i] = wrap_sub(pB[i], pM[i]);
        else if (fs.error > 0)
            pB[i] = wrap_add(pB[i], pM[i]);
        sum = wrap_add(
            sum, static_cast<int32_t>(static_cast<uint32_t>(pA[i]) * static_cast<uint32_t>(pB[i])));
    }

    pM[8] = sign_step(pA[7]) * 4;
    pM[7] = sign_step(pA[6]) * 2;
    pM[6] = sign_step(pA[5]) * 2;
    pM[5] = sign_step(pA[4]);

    // Only reconstruction (mode 0) is part of the decoder.
    (void)mode;
    fs.error = *in;
    *in = wrap_add(*in, sum >> fs.shift);
    pA[8] = *in;

    // Order matters, as each line uses the difference just made: value 10 with dl[7] = 4, dl[6] =
    // 1, dl[5] = 2 gives 6, 5, 3.
    if (fs.mutex) {
        pA[7] = wrap_sub(pA[8], pA[7]);
        pA[6] = wrap_sub(pA[7], pA[6]);
        pA[5] = wrap_sub(pA[6], pA[5]);
    }
    memshl(pA, pA + 1);
    memshl(pM, pM + 1);
}

int32_t predict(uint32_t byte_size, int32_t last) {
    switch (byte_size) {
    case 1:
        return predict<1>(last);
    case 2:
        return predict<2>(last);
    case 3:
        return predict<3>(last);
    default:
        return predict<4>(last);
    }
}

} // namespace ttaenc
