#include "ttaenc/frame.h"

namespace ttaenc {
namespace {

// Nch 0: channel count known only at run time.
template <uint32_t ByteSize, bool IsFloat, uint32_t Nch, FilterKind Kind>
void decode_codes(BitReader& br, encoder* tta, uint32_t num_chan, int32_t* data,
                  uint32_t framelen) {
    const uint32_t nch = Nch ? Nch : num_chan;
    int32_t* p = data;
    for (uint32_t s = 0; s < framelen; ++s, p += nch) {
        for (uint32_t c = 0; c < nch; ++c) {
            encoder& enc = tta[c];
            int32_t value = decode_residual(br, enc.rice);
            if constexpr (Kind == FilterKind::fast) {
                value = hybrid_filter_fast(enc.fst, value);
            } else {
                hybrid_filter(enc.fst, &value, 0);
            }
            value = wrap_add(value, predict<ByteSize>(enc.last));
            enc.last = value;
            p[c] = value;
            if constexpr (IsFloat) {
                if (c & 1)
                    float_join(p + c);
            }
        }
        if constexpr (!IsFloat) {
            if (nch > 1)
                interchannel_decode(p, nch);
        }
        if (br.damaged()) [[unlikely]]
            return;
    }
}

template <uint32_t ByteSize, FilterKind Kind>
void dispatch_channels(BitReader& br, encoder* tta, const stream_layout& l, int32_t* data,
                       uint32_t framelen) {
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
void dispatch(BitReader& br, encoder* tta, const stream_layout& l, int32_t* data,
              uint32_t framelen) {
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

} // namespace

void decode_frame(BitReader& br, encoder* tta, const stream_layout& layout, int32_t* data,
                  uint32_t framelen, FilterKind kind) {
    encoder_init(tta, layout.num_chan, layout.byte_size);
    if (kind == FilterKind::fast)
        dispatch<FilterKind::fast>(br, tta, layout, data, framelen);
    else
        dispatch<FilterKind::reference>(br, tta, layout, data, framelen);
}

} // namespace ttaenc
