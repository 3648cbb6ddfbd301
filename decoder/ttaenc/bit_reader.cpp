/*
 * Feeds the Rice decoder from a refillable byte buffer while keeping a CRC over each frame's
 * bytes. Inline readers take bits until the buffer runs short, then the slow paths here refill it,
 * carrying over the unread tail. After a frame's last code, done_buffer_read must be called to
 * check the stored CRC and step past it. A damaged reader stays damaged until init_buffer_read or
 * resume repositions it. account_frame repeats the same position arithmetic without touching data,
 * so its refill rules have to change together with the reader's.
 */
#include "ttaenc/bit_reader.h"

#include "ttaenc/crc32.h"
#include "ttaenc/stream_format.h"
#include "ttaenc/tta_error.h"

#include <algorithm>

namespace ttaenc {
namespace {

constexpr std::array<uint32_t, 33> make_bit_mask() {
    std::array<uint32_t, 33> t{};
    for (int i = 0; i < 32; ++i)
        t[i] = (uint32_t{1} << i) - 1;
    // Set apart because shifting a 32-bit value by 32 is undefined.
    t[32] = 0xFFFFFFFFu;
    return t;
}

constexpr std::array<uint32_t, 40> make_bit_shift() {
    std::array<uint32_t, 40> t{};
    // The flat top lets adapted() look one step past the largest parameter: k = 31 reads
    // shift_16[32], which is entry 36 here.
    for (int i = 0; i < 40; ++i)
        t[i] = i < 32 ? uint32_t{1} << i : 0x80000000u;
    return t;
}

} // namespace

const std::array<uint32_t, 33> bit_mask = make_bit_mask();
const std::array<uint32_t, 40> bit_shift = make_bit_shift();

// Each sum starts exactly on its lower threshold, where the parameter moves neither way: k0 = 10
// gives 16384, and only a sum below 16384 or above 32768 changes it.
void rice_init(adapt& rice, uint32_t k0, uint32_t k1) {
    rice.k0 = k0;
    rice.k1 = k1;
    rice.sum0 = shift_16[k0];
    rice.sum1 = shift_16[k1];
}

BitReader::BitReader(const ByteSource& fdin, Console& console, uint32_t& input_byte_count,
                     size_t block)
    : fdin_(fdin), console_(console), input_byte_count_(input_byte_count),
      block_(std::max<size_t>(block, 16)), buf_(kHead + block_ + kTail) {
    init_buffer_read(0);
}

void BitReader::init_buffer_read(uint64_t pos) {
    stream_pos_ = pos;
    // Signed, since a position under 16 puts the buffer's start before the file: pos 0 gives -16.
    buf_file_off_ = static_cast<int64_t>(pos) - static_cast<int64_t>(kHead);
    valid_end_ = kHead;
    bitindex_ = kHead * 8;
    end_bits_ = bitindex_;
    crc_from_ = kHead;
    frame_crc32_ = 0xFFFFFFFFu;
    damaged_ = false;
    frame_has_data_ = false;
}

void BitReader::mark_damaged() {
    damaged_ = true;
    // With no bits on offer, the inline readers' bounds checks fail and lead to the slow paths,
    // which test damaged_.
    end_bits_ = 0;
}

// Called when bits beyond the buffer are needed, i.e. when every byte in it
// has been taken. The bits of the last bytes not yet used move in front of
// the working area, so codes read across the refill seamlessly.
void BitReader::refill() {
    uint8_t* base = buf_.data();
    // The bytes are folded before the new block overwrites them. The carried tail is thereby
    // counted already, which is why crc_from_ restarts at kHead and not at the tail.
    frame_crc32_ = crc32_fold(frame_crc32_, base + crc_from_, valid_end_ - crc_from_);
    // With valid_end_ 1000 and bitindex_ 7981, the next bit is bit 5 of byte 997: 3 bytes move to
    // offset 13 and bitindex_ becomes 109.
    const size_t keep = valid_end_ - static_cast<size_t>(bitindex_ >> 3);
    std::memmove(base + kHead - keep, base + valid_end_ - keep, keep);
    bitindex_ = (kHead - keep) * 8 + (bitindex_ & 7);

    const size_t n = fdin_.read_at(stream_pos_, base + kHead, block_);
    buf_file_off_ = static_cast<int64_t>(stream_pos_) - static_cast<int64_t>(kHead);
    stream_pos_ += n;
    input_byte_count_ += static_cast<uint32_t>(n);
    valid_end_ = kHead + n;
    end_bits_ = valid_end_ * 8;
    crc_from_ = kHead;
    if (n > 0) {
        frame_has_data_ = true;
        return;
    }
    // Nothing at all for this frame means the input is gone; a frame that
    // did start is merely cut short and fails its check.
    if (!frame_has_data_)
        fail(console_, READ_ERROR);
    mark_damaged();
}

bool BitReader::make_available(unsigned bits) {
    // Loops because a read may deliver fewer bytes than needed; a read of nothing marks the frame
    // damaged and ends it.
    while (!damaged_ && bitindex_ + bits > end_bits_)
        refill();
    return !damaged_;
}

uint32_t BitReader::get_unary_slow(uint32_t value) {
    for (;;) {
        if (damaged_)
            return value;
        const uint64_t avail = end_bits_ - bitindex_;
        if (avail >= 57)
            return get_unary() + value;
        if (avail == 0) {
            refill();
            continue;
        }
        const uint64_t w = window(bitindex_);
        // The marker bit at avail stops the count at the last valid bit, so leftover bytes behind
        // it are not taken for ones. With avail 5, a count of 3 consumes 4 bits including the
        // closing zero; a count of 5 means the run goes on after a refill.
        const unsigned ones = static_cast<unsigned>(__builtin_ctzll(~w | (uint64_t{1} << avail)));
        if (ones < avail) {
            bitindex_ += ones + 1;
            return value + ones;
        }
        bitindex_ += avail;
        value += static_cast<uint32_t>(avail);
    }
}

int BitReader::done_buffer_read() {
    if (damaged_)
        return 1;
    uint8_t* base = buf_.data();
    // Rounds up to a whole byte, skipping the padding bits: bitindex_ 133 gives byte 17.
    size_t p = static_cast<size_t>((bitindex_ + 7) >> 3);
    const uint32_t crc = crc32_fold(frame_crc32_, base + crc_from_, p - crc_from_) ^ 0xFFFFFFFFu;

    const size_t r = valid_end_ - p;
    // The stored CRC may straddle the buffer's end. The frame's own bytes are folded by now, so
    // the remainder can slide over them; reading block_ - r keeps the total within one block.
    if (r < 4) {
        std::memmove(base + kHead, base + p, r);
        const size_t n = fdin_.read_at(stream_pos_, base + kHead + r, block_ - r);
        buf_file_off_ = static_cast<int64_t>(stream_pos_) - static_cast<int64_t>(kHead + r);
        stream_pos_ += n;
        input_byte_count_ += static_cast<uint32_t>(n);
        valid_end_ = kHead + r + n;
        p = kHead;
        if (r + n < 4) {
            // The frame's CRC is missing: the input was cut inside this frame.
            mark_damaged();
            return 1;
        }
    }
    const uint32_t stored = get_le32(base + p);
    p += 4;
    bitindex_ = uint64_t{p} * 8;
    end_bits_ = uint64_t{valid_end_} * 8;
    // The running CRC restarts behind the stored one, so those four bytes belong to neither
    // frame's sum.
    crc_from_ = p;
    frame_crc32_ = 0xFFFFFFFFu;
    frame_has_data_ = p < valid_end_;
    return crc_accepts(stored, crc) ? 0 : 1;
}

ReadState BitReader::state() const {
    const int64_t off = buf_file_off_;
    return ReadState{static_cast<uint64_t>(off + static_cast<int64_t>(bitindex_ >> 3)),
                     static_cast<uint64_t>(off + static_cast<int64_t>(valid_end_)), stream_pos_};
}

// input_byte_count_ is left alone, because account_frame has already added these bytes.
// stream_pos_ is restored last, as init_buffer_read sets it to s.next.
void BitReader::resume(const ReadState& s) {
    init_buffer_read(s.next);
    const size_t held = static_cast<size_t>(s.buf_end - s.next);
    const size_t n = fdin_.read_at(s.next, buf_.data() + kHead, held);
    valid_end_ = kHead + n;
    end_bits_ = uint64_t{valid_end_} * 8;
    stream_pos_ = s.stream_pos;
    frame_has_data_ = n > 0;
}

bool account_frame(ReadState& s, uint32_t& input_byte_count, uint64_t len, size_t block,
                   uint64_t file_size) {
    // Same floor as in the constructor, or the refill positions would drift apart.
    block = std::max<size_t>(block, 16);
    auto read = [&](uint64_t want) {
        const uint64_t n = s.stream_pos < file_size ? std::min(want, file_size - s.stream_pos) : 0;
        s.stream_pos += n;
        input_byte_count += static_cast<uint32_t>(n);
        s.buf_end = s.stream_pos;
        return n;
    };
    const uint64_t end = s.next + len;
    while (end > s.buf_end)
        if (read(block) == 0)
            return false;
    const uint64_t r = s.buf_end - end;
    // Mirrors the top-up in done_buffer_read: with buf_end 1000, end 998 and block 16, r is 2, 14
    // more bytes are read and next becomes 1002. On false, s and the count may already have moved.
    if (r < 4 && r + read(block - r) < 4)
        return false;
    s.next = end + 4;
    return true;
}

} // namespace ttaenc
