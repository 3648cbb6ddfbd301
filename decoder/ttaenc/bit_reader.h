#pragma once

#include "ttaenc/io.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ttaenc {

// bit_mask[i] = 2^i - 1 for i = 0..32.
extern const std::array<uint32_t, 33> bit_mask;
// bit_shift[i] = 2^i up to i = 31, then 0x80000000 up to i = 39.
extern const std::array<uint32_t, 40> bit_shift;
// shift_16[i] = bit_shift[i + 4]: the adaptation thresholds 2^(k+4).
inline const uint32_t* const shift_16 = bit_shift.data() + 4;

// Adaptive two-parameter Rice state of one channel.
struct adapt {
    uint32_t k0;
    uint32_t k1;
    uint32_t sum0;
    uint32_t sum1;
};

void rice_init(adapt& rice, uint32_t k0, uint32_t k1);

// Where the reader stands in file terms. Refills depend only on positions,
// never on the bytes, so a frame decoded elsewhere can be accounted for by
// moving these three numbers as the reader would (account_frame).
struct ReadState {
    uint64_t next;       // next byte to take
    uint64_t buf_end;    // one past the last byte held in the buffer
    uint64_t stream_pos; // where the next refill reads
};

// The reader's position held in registers by the frame loop; codes that fit
// a 64-bit window are read through it, anything else goes through the reader.
struct BitCursor {
    const uint8_t* base;
    uint64_t bit;
    uint64_t end;
};

// Input buffer, bit cache and running frame CRC. Input is read in blocks of
// `block` bytes (1 MiB; tests use small blocks to reach the buffer's edges).
// Codes are read from a 64-bit window over the buffer; the buffer refills
// exactly when the 32-bit byte-at-a-time reader of the format would, so the
// input byte count and every read position are the same.
class BitReader {
public:
    static constexpr size_t kBlock = size_t{1} << 20;

    BitReader(const ByteSource& fdin, Console& console, uint32_t& input_byte_count,
              size_t block = kBlock);

    // Starts reading at the absolute file position pos with an empty buffer.
    void init_buffer_read(uint64_t pos);

    [[gnu::always_inline]] uint32_t get_binary(unsigned bits);
    [[gnu::always_inline]] uint32_t get_unary();

    // Ends the frame: 0 when its stored CRC matches the bytes read, else 1.
    int done_buffer_read();

    // A frame is damaged when it runs past the end of the input or drives a
    // Rice parameter past 31; reads then deliver zeros and the frame fails.
    bool damaged() const { return damaged_; }
    void mark_damaged();

    BitCursor cursor() const { return BitCursor{buf_.data(), bitindex_, end_bits_}; }
    void commit(const BitCursor& c) { bitindex_ = c.bit; }

    ReadState state() const;
    // Continues from a state reached by account_frame: re-reads what the
    // buffer would hold from the source.
    void resume(const ReadState& s);

private:
    static constexpr size_t kHead = 16;
    static constexpr size_t kTail = 16;

    [[gnu::always_inline]] uint64_t window(uint64_t bit) const {
        uint64_t w;
        std::memcpy(&w, buf_.data() + (bit >> 3), 8);
        return w >> (bit & 7);
    }
    bool make_available(unsigned bits);
    void refill();
    uint32_t get_unary_slow(uint32_t value);

    const ByteSource& fdin_;
    Console& console_;
    uint32_t& input_byte_count_;
    size_t block_;
    std::vector<uint8_t> buf_;
    uint64_t bitindex_ = 0; // next unread bit, as an index into buf_
    uint64_t end_bits_ = 0; // bits available: valid_end_ * 8, 0 once damaged
    size_t valid_end_ = 0;
    size_t crc_from_ = 0; // first byte not yet folded into frame_crc32
    uint32_t frame_crc32_ = 0xFFFFFFFFu;
    int64_t buf_file_off_ = 0; // file position of buf_[0]
    uint64_t stream_pos_ = 0;
    bool damaged_ = false;
    bool frame_has_data_ = false;
};

// Moves s over a frame of len bit-stream bytes and its CRC exactly as
// BitReader would, adding refills to input_byte_count. False when the input
// ends first (such a frame is never taken from a worker).
bool account_frame(ReadState& s, uint32_t& input_byte_count, uint64_t len, size_t block,
                   uint64_t file_size);

inline uint32_t BitReader::get_binary(unsigned bits) {
    if (bitindex_ + bits > end_bits_) [[unlikely]] {
        if (!make_available(bits))
            return 0;
    }
    const uint64_t w = window(bitindex_);
    bitindex_ += bits;
    return static_cast<uint32_t>(w & ((uint64_t{1} << bits) - 1));
}

inline uint32_t BitReader::get_unary() {
    uint32_t value = 0;
    while (bitindex_ + 57 <= end_bits_)
        [[likely]] {
            // At least 57 valid bits sit in the window; a run of ones that fills
            // them all continues in the next window.
            const uint64_t w = window(bitindex_);
            const unsigned ones = static_cast<unsigned>(__builtin_ctzll(~w | (uint64_t{1} << 57)));
            if (ones < 57) {
                bitindex_ += ones + 1;
                return value + ones;
            }
            bitindex_ += 57;
            value += 57;
        }
    return get_unary_slow(value);
}

inline constexpr uint32_t kMaxRiceParameter = 31;

// A Rice parameter after its sum took a coded value: down when the sum fell
// below 2^(k+4), up when it exceeds 2^(k+5). Branch-free: which way a
// parameter moves is data, not a pattern a predictor can learn.
[[gnu::always_inline]] inline uint32_t adapted(uint32_t k, uint32_t sum) {
    const uint32_t down = static_cast<uint32_t>(k > 0) & static_cast<uint32_t>(sum < shift_16[k]);
    const uint32_t up = (down ^ 1u) & static_cast<uint32_t>(sum > shift_16[k + 1]);
    return k - down + up;
}

// One residual: unary part, optional second stage, remainder, adaptation of
// both parameters, then the zigzag sign mapping 0, 1, 2, 3, 4 -> 0, 1, -1, 2, -2.
[[gnu::always_inline]] inline int32_t decode_residual(BitReader& br, BitCursor& c, adapt& rice) {
    uint32_t unary;
    uint32_t value;
    uint32_t k;
    bool depth;
    if (c.bit + 64 <= c.end) [[likely]] {
        // 57 or more valid bits: the whole code is usually among them.
        uint64_t w;
        std::memcpy(&w, c.base + (c.bit >> 3), 8);
        w >>= c.bit & 7;
        unary = static_cast<uint32_t>(__builtin_ctzll(~w | (uint64_t{1} << 57)));
        depth = unary != 0;
        k = depth ? rice.k1 : rice.k0;
        if (unary + 1 + k <= 57) [[likely]] {
            const uint64_t r = (w >> (unary + 1)) & ((uint64_t{1} << k) - 1);
            c.bit += unary + 1 + k;
            value = ((unary - depth) << k) + static_cast<uint32_t>(r);
            goto adapt_value;
        }
    }
    br.commit(c);
    unary = br.get_unary();
    depth = unary != 0;
    k = depth ? rice.k1 : rice.k0;
    unary -= depth;
    value = k ? (unary << k) + br.get_binary(k) : unary;
    c = br.cursor();
adapt_value:
    // The second stage adapts only for codes that used it; selecting the
    // result keeps the unpredictable depth out of the branch predictor.
    const uint32_t depth_mask = 0u - static_cast<uint32_t>(depth);
    const uint32_t sum1 = rice.sum1 + value - (rice.sum1 >> 4);
    const uint32_t k1 = adapted(rice.k1, sum1);
    rice.k1 = (k1 & depth_mask) | (rice.k1 & ~depth_mask);
    rice.sum1 = (sum1 & depth_mask) | (rice.sum1 & ~depth_mask);
    value += bit_shift[rice.k0] & depth_mask;
    rice.sum0 += value - (rice.sum0 >> 4);
    rice.k0 = adapted(rice.k0, rice.sum0);
    if ((rice.k0 | rice.k1) > kMaxRiceParameter) [[unlikely]] {
        rice.k0 = std::min(rice.k0, kMaxRiceParameter);
        rice.k1 = std::min(rice.k1, kMaxRiceParameter);
        br.mark_damaged();
        c.end = 0;
    }
    // Odd values are positive, (value + 1) >> 1; even ones are (-value) >> 1;
    // both as arithmetic shifts of the 32-bit two's-complement value.
    const int32_t positive = static_cast<int32_t>(value + 1) >> 1;
    const int32_t negative = static_cast<int32_t>(0u - value) >> 1;
    const uint32_t odd = 0u - (value & 1u);
    return static_cast<int32_t>((static_cast<uint32_t>(positive) & odd) |
                                (static_cast<uint32_t>(negative) & ~odd));
}

// The same for callers without a cursor of their own.
inline int32_t decode_residual(BitReader& br, adapt& rice) {
    BitCursor c = br.cursor();
    const int32_t r = decode_residual(br, c, rice);
    br.commit(c);
    return r;
}

} // namespace ttaenc
