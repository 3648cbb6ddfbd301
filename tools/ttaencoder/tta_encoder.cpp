/*
 * Encodes PCM or float samples into a complete TTA1 file image in memory. In each frame the
 * channels are turned into differences, or floats into two halves, then each value passes through
 * prediction, the adaptive Filter and the Rice coder into one shared bit stream. The predictor,
 * filter and coder adapt only from data a decoder has also recovered by then, so both sides stay
 * in step without side information. They start afresh in each frame, which lets a frame be decoded
 * alone. Frame bodies are built before the seek table, which precedes them and lists their sizes.
 */
#include "tta_encoder.h"

#include <algorithm>
#include <cstring>

namespace ttaencoder {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

// Sums wrap modulo 2^32 by way of unsigned, since signed overflow is undefined; sub and mul do the
// same.
int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// LSB-first bit packer.
class BitWriter {
public:
    // count may be 0, which writes nothing, but must not pass 32. bits(6, 3) writes 0, 1, 1.
    void bits(uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            bit((value >> i) & 1u);
    }
    void bit(unsigned b) {
        if (fill_ == 0)
            out_.push_back(0);
        out_.back() |= static_cast<uint8_t>(b << fill_);
        fill_ = (fill_ + 1) & 7;
    }
    // Unused high bits of the last byte are zero, as bytes start out empty.
    std::vector<uint8_t> take() {
        fill_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    unsigned fill_ = 0;
};

// The sign-sign filter's state, encoding direction.
struct Filter {
    int shift;
    int32_t round;
    bool mutex;
    int32_t error = 0;
    int32_t qm[8] = {};
    int32_t dx[8] = {};
    int32_t dl[8] = {};

    Filter(int s, bool m) : shift(s), round(int32_t{1} << (s - 1)), mutex(m) {}

    // value is what the decoder's filter outputs; returns the residual.
    int32_t encode(int32_t value) {
        int32_t sum = round;
        const int32_t step = error > 0 ? 1 : error < 0 ? -1 : 0;
        for (int i = 0; i < 8; ++i) {
            // Weights are corrected for the previous residual before use; a residual of 0 leaves
            // them alone.
            qm[i] = add(qm[i], mul(step, dx[i]));
            sum = add(sum, mul(dl[i], qm[i]));
        }
        const int32_t residual = sub(value, sum >> shift);
        auto sgn = [](int32_t x) { return x < 0 ? -1 : 1; };
        // New steps from the history before this value enters it.
        const int32_t n4 = sgn(dl[4]), n5 = 2 * sgn(dl[5]), n6 = 2 * sgn(dl[6]),
                      n7 = 4 * sgn(dl[7]);
        int32_t h4 = dl[5], h5 = dl[6], h6 = dl[7];
        // With mutex the newest entries become successive differences, each built on the one
        // before, so the order matters. With dl[5..7] = 1, 2, 7 and value 10: h6 = 3, h5 = 1, h4 =
        // 0.
        if (mutex) {
            h6 = sub(value, dl[7]);
            h5 = sub(h6, dl[6]);
            h4 = sub(h5, dl[5]);
        }
        const int32_t next_dl[8] = {dl[1], dl[2], dl[3], dl[4], h4, h5, h6, value};
        const int32_t next_dx[8] = {dx[1], dx[2], dx[3], dx[4], n4, n5, n6, n7};
        std::memcpy(dl, next_dl, sizeof dl);
        std::memcpy(dx, next_dx, sizeof dx);
        error = residual;
        return residual;
    }
};

uint32_t pow2(uint32_t k) {
    // adapt asks for up to k + 5, and shifting a 32-bit number by 32 or more is undefined, so the
    // result is capped at the top bit.
    return k < 32 ? uint32_t{1} << k : 0x80000000u;
}

struct Rice {
    uint32_t k0 = 10, k1 = 10;
    uint32_t sum0 = pow2(14), sum1 = pow2(14);

    static void adapt(uint32_t& k, uint32_t& sum, uint32_t value) {
        // A decaying sum that settles near 16 times the average value; k then follows it by at
        // most one step a call. From 16384 with k = 10, a value of 0 gives 15360, below 2^14, so k
        // drops to 9.
        sum = sum + value - (sum >> 4);
        if (k > 0 && sum < pow2(k + 4))
            --k;
        else if (sum > pow2(k + 5))
            ++k;
        if (k > 31)
            throw EncodeError("Rice parameter past 31: the signal is too loud for the format");
    }

    void encode(BitWriter& bw, int32_t residual) {
        // Folds the sign into the lowest bit: 0, 1, -1, 2, -2 become 0, 1, 2, 3, 4.
        const uint32_t value = residual > 0 ? 2u * static_cast<uint32_t>(residual) - 1u
                                            : 0u - 2u * static_cast<uint32_t>(residual);
        // Undoes the folding as a decoder would, to catch wrapping: residuals from -2^30 to 2^30 -
        // 1 survive, others throw.
        const int32_t back = (value & 1) ? static_cast<int32_t>(value + 1) >> 1
                                         : static_cast<int32_t>(0u - value) >> 1;
        if (back != residual)
            throw EncodeError("residual outside the range the format codes");
        if (value < pow2(k0) && k0 < 32) {
            bw.bit(0);
            bw.bits(value, k0);
        } else {
            const uint32_t v2 = value - pow2(k0);
            const uint32_t q = k1 < 32 ? v2 >> k1 : 0;
            // Writes q + 1 ones: the first marks the long form, the rest count q. With k0 = k1 =
            // 10, value 3000 leaves v2 = 1976, so q = 1: two ones, a zero, then 952 in ten bits.
            for (uint32_t i = 0; i <= q; ++i)
                bw.bit(1);
            bw.bit(0);
            bw.bits(v2, k1);
            adapt(k1, sum1, v2);
        }
        // Both parameters adapt only after the value is written, because the decoder must read it
        // with the old ones.
        adapt(k0, sum0, value);
    }
};

struct Channel {
    Filter filter;
    Rice rice;
    int32_t last = 0;
};

int32_t prediction(uint32_t byte_size, int32_t last) {
    if (byte_size == 4)
        return last;
    const int k = byte_size == 1 ? 4 : 5;
    const int64_t l = last;
    // floor(last * (2^k - 1) / 2^k)
    int64_t num = l * ((int64_t{1} << k) - 1);
    int64_t q = num / (int64_t{1} << k);
    // Division truncates toward zero, so negative results need a step down to reach the floor. For
    // 16-bit samples, last = 100 predicts 96 and -100 predicts -97.
    if (num % (int64_t{1} << k) != 0 && num < 0)
        --q;
    return static_cast<int32_t>(q);
}

// Mirrors the low 16 bits, 0x8000 to 0x0001, so float patterns ending in zeros give small, cheaply
// coded numbers.
uint32_t reverse_low16(uint32_t x) {
    uint32_t r = 0;
    for (int i = 0; i < 16; ++i)
        if (x & (1u << i))
            r |= 1u << (15 - i);
    return r;
}

// The two coded halves of a float sample (bit pattern u).
void split_float(uint32_t u, int32_t& high, int32_t& low) {
    const bool negative = (u & 0x80000000u) != 0;
    const uint32_t magnitude = u & 0x7FFFFFFFu;
    const uint32_t lo = reverse_low16(magnitude & 0xFFFFu);
    if (magnitude == 0) {
        high = 0;
        low = negative ? -1 : 1;
        return;
    }
    high = static_cast<int32_t>(magnitude >> 16) - 0x3F80;
    // (0, 0) means zero to the decoder; only the low 16 bits of the high
    // half reach the sample, so 65536 stands for 0 (the value 1.0).
    if (high == 0 && lo == 0)
        high = 0x10000;
    // Adding 1 keeps low away from 0, so it can carry the sign: 0.5 gives high -128 and low 1,
    // -0.5 the same high and low -1.
    const int32_t l = static_cast<int32_t>(lo) + 1;
    low = negative ? -l : l;
}

} // namespace

uint32_t crc32_bitwise(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t frame_length(uint32_t SampleRate) {
    // Samples per channel in a full frame, fraction cut off: 46080 at 44100 Hz, 8359 at 8000 Hz.
    return static_cast<uint32_t>(static_cast<int32_t>(SampleRate * 1.0448979591836736));
}

Encoded encode(const Format& format, std::span<const int32_t> samples, const Id3Tag& tag) {
    const uint32_t nch = format.NumChannels;
    if (nch == 0 || samples.size() % nch != 0)
        throw EncodeError("sample count is not a multiple of the channel count");
    // Rounds up to whole bytes: 12 bits take 2, 20 bits take 3.
    const uint32_t byte_size = (format.BitsPerSample + 7u) / 8u;
    if (byte_size < 1 || byte_size > 4)
        throw EncodeError("unsupported sample width");
    const bool is_float = format.AudioFormat == 3;
    const uint32_t coded = is_float ? 2 * nch : nch;
    const uint32_t data_length = static_cast<uint32_t>(samples.size() / nch);
    const uint32_t framelen = frame_length(format.SampleRate);
    // Rounds up for a shorter last frame: 100000 samples at 44100 Hz make 3 frames, the last of
    // 7840.
    const uint32_t frames = data_length / framelen + (data_length % framelen ? 1 : 0);
    static constexpr int kShift[4] = {10, 9, 10, 12};

    Encoded enc;
    std::vector<uint8_t>& out = enc.bytes;
    if (tag.present) {
        // The size is stored in four groups of seven bits, so 200 ends in the bytes 1 and 72. It
        // counts neither this header nor the footer.
        const uint8_t head[10] = {'I',
                                  'D',
                                  '3',
                                  4,
                                  0,
                                  static_cast<uint8_t>(tag.footer ? 0x10 : 0),
                                  static_cast<uint8_t>((tag.size >> 21) & 0x7F),
                                  static_cast<uint8_t>((tag.size >> 14) & 0x7F),
                                  static_cast<uint8_t>((tag.size >> 7) & 0x7F),
                                  static_cast<uint8_t>(tag.size & 0x7F)};
        out.insert(out.end(), head, head + 10);
        out.resize(out.size() + tag.size, 0);
        if (tag.footer) {
            out.insert(out.end(), head, head + 10);
            std::memcpy(out.data() + out.size() - 10, "3DI", 3);
        }
    }
    enc.header_offset = static_cast<uint32_t>(out.size());
    put32(out, 0x31415454u); // "TTA1"
    put16(out, format.AudioFormat);
    put16(out, format.NumChannels);
    put16(out, format.BitsPerSample);
    put32(out, format.SampleRate);
    put32(out, data_length);
    // Covers the 18 header bytes just written, not the tag before them.
    put32(out, crc32_bitwise(out.data() + enc.header_offset, 18));

    std::vector<std::vector<uint8_t>> bodies;
    std::vector<int32_t> values(coded);
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t first = f * framelen;
        const uint32_t len = std::min(framelen, data_length - first);
        std::vector<Channel> ch;
        for (uint32_t c = 0; c < coded; ++c)
            ch.push_back(Channel{Filter(kShift[byte_size - 1], byte_size != 4), Rice{}, 0});
        BitWriter bw;
        for (uint32_t s = 0; s < len; ++s) {
            const int32_t* x = samples.data() + size_t{first + s} * nch;
            if (is_float) {
                for (uint32_t c = 0; c < nch; ++c)
                    split_float(static_cast<uint32_t>(x[c]), values[2 * c], values[2 * c + 1]);
            } else if (nch == 1) {
                values[0] = x[0];
            } else {
                // Each channel but the last holds the difference to the next one, and the last
                // subtracts half of the final difference, so it must come after the loop. Stereo
                // 10, 15 gives 5 and 13; a decoder gets back 13 + 2 = 15, then 15 - 5 = 10.
                for (uint32_t c = 0; c + 1 < nch; ++c)
                    values[c] = sub(x[c + 1], x[c]);
                values[nch - 1] = sub(x[nch - 1], values[nch - 2] / 2);
            }
            for (uint32_t c = 0; c < coded; ++c) {
                const int32_t v = sub(values[c], prediction(byte_size, ch[c].last));
                // Keeps the value itself, not the prediction error, because the next prediction
                // starts from it.
                ch[c].last = values[c];
                ch[c].rice.encode(bw, ch[c].filter.encode(v));
            }
        }
        std::vector<uint8_t> body = bw.take();
        put32(body, crc32_bitwise(body.data(), body.size()));
        bodies.push_back(std::move(body));
    }

    enc.seek_table_offset = static_cast<uint32_t>(out.size());
    for (const auto& b : bodies) {
        // Sizes include the four checksum bytes that end each body.
        enc.frame_sizes.push_back(static_cast<uint32_t>(b.size()));
        put32(out, static_cast<uint32_t>(b.size()));
    }
    put32(out, crc32_bitwise(out.data() + enc.seek_table_offset, 4 * size_t{frames}));
    for (const auto& b : bodies) {
        // Offsets count from the start of the whole image, tag included.
        enc.frame_offsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    return enc;
}

} // namespace ttaencoder
