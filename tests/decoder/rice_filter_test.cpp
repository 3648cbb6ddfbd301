// Bit reader, adaptive Rice decoding, the hybrid filter and the predictors.
#include "ttaenc/bit_reader.h"
#include "ttaenc/filter.h"
#include "ttaenc/frame.h"
#include "ttaenc/io.h"
#include "ttaenc/stream_format.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace ttaenc;

namespace {

// Feeds small bit patterns through the decoding chain one stage at a time, from the bit reader and
// Rice stage to filter, predictor, channel and float joining, and at last whole frames. Reader
// bundles a BitReader with the source, console and byte count it works on, ready for its first
// read. Bits are taken from the low end of a byte upwards, so 0x06 reads as 0, 1, 1. Fast and
// reference versions of the filter must agree bit for bit, including where 32-bit values wrap.
struct Reader {
    // A small block makes the reader refill in the middle of a code, which the default size would
    // not do with inputs this short.
    explicit Reader(std::vector<uint8_t> b, size_t block = BitReader::kBlock)
        : bytes(std::move(b)), source(bytes), br(source, console, count, block) {
        br.init_buffer_read(0);
    }
    // Members initialise in order of declaration: source needs bytes, and br takes source, console
    // and count, so br must stay last.
    std::vector<uint8_t> bytes;
    MemorySource source;
    CapturedConsole console;
    uint32_t count = 0;
    BitReader br;
};

} // namespace

// bit_mask[n] has the n lowest bits set. shift_16[n] is 16 << n, so entry 10 is 16384 and entry 27
// reaches the top bit. Higher entries stay there, which lets a lookup slightly past 31 still give
// a defined threshold.
TEST(Tables, MasksAndShifts) {
    EXPECT_EQ(bit_mask[0], 0u);
    EXPECT_EQ(bit_mask[5], 31u);
    EXPECT_EQ(bit_mask[32], 0xFFFFFFFFu);
    EXPECT_EQ(bit_shift[31], 0x80000000u);
    EXPECT_EQ(bit_shift[39], 0x80000000u);
    EXPECT_EQ(shift_16[10], 16384u);
    EXPECT_EQ(shift_16[27], 0x80000000u);
    EXPECT_EQ(shift_16[35], 0x80000000u);
}

// The first bit, 0, ends the unary part at once; the next two bits give 3, and an odd value v maps
// to (v + 1) / 2 = 2.
TEST(BitReader, ByteSixWithK0TwoGivesResidualTwo) {
    Reader r({0x06, 0x00});
    adapt rice{};
    rice_init(rice, 2, 10);
    EXPECT_EQ(decode_residual(r.br, rice), 2);
}

TEST(BitReader, UnaryAcrossAByteKeepsTheRestOfTheNextByte) {
    Reader r({0xFF, 0x00});
    EXPECT_EQ(r.br.get_unary(), 8u);
    // Seven bits of the second byte are still there, and nothing more.
    EXPECT_EQ(r.br.get_binary(7), 0u);
    EXPECT_FALSE(r.br.damaged());
    // The reader was given count at construction and adds the bytes it takes from the source.
    EXPECT_EQ(r.count, 2u);
    r.br.get_binary(1);
    EXPECT_TRUE(r.br.damaged()) << "the input ends inside this frame";
}

TEST(BitReader, LongUnaryRunsAndWideRemainders) {
    // 200 ones, a zero, then 31 one-bits of remainder: crosses many windows.
    std::vector<uint8_t> bytes(40, 0);
    for (int i = 0; i < 200; ++i)
        bytes[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    // Bit 200 stays 0 and ends the run. The ones up to bit 231 bring the code to 29 bytes, so
    // blocks of 16 and 17 bytes both need a second fill.
    for (int i = 201; i < 232; ++i)
        bytes[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    for (size_t block : {size_t{16}, size_t{17}, BitReader::kBlock}) {
        Reader r(bytes, block);
        EXPECT_EQ(r.br.get_unary(), 200u) << block;
        EXPECT_EQ(r.br.get_binary(31), 0x7FFFFFFFu) << block;
        EXPECT_FALSE(r.br.damaged());
    }
}

// A source without a single byte throws on the first read and prints an error, whereas input that
// ends within a frame only marks the reader as damaged. Constructing the reader must not throw
// yet.
TEST(BitReader, NoByteAtAllIsAReadError) {
    Reader r({});
    EXPECT_THROW(r.br.get_unary(), std::exception);
    EXPECT_NE(r.console.out_text.find("Error:   can't read from input file\n"), std::string::npos);
}

TEST(Rice, FirstZeroLowersK0) {
    Reader r({0x00, 0x00});
    adapt rice{};
    rice_init(rice, 10, 10);
    EXPECT_EQ(rice.sum0, 16384u);
    EXPECT_EQ(decode_residual(r.br, rice), 0);
    // Value 0 changes sum0 by 0 - 16384 / 16 = -1024. The result 15360 is below shift_16[10] =
    // 16384, so k0 drops to 9.
    EXPECT_EQ(rice.sum0, 15360u);
    EXPECT_EQ(rice.k0, 9u);
}

TEST(Rice, ThresholdsAreStrict) {
    // sum0 lands exactly on shift_16[k0 + 1] (value 0 keeps it there only if
    // sum0 >> 4 is 0, so start small): k0 1, sum0 64 -> 64 + 0 - 4 = 60 < 64.
    struct Case {
        const char* name;
        // Filled by position as k0, k1, sum0, sum1. The byte stays in the first stage, so k1 and
        // sum1 play no part in the outcome.
        adapt start;
        uint8_t byte;
        uint32_t k0_after;
    } cases[] = {
        // value 0 with k0 0: no remainder bits, sum0 stays 0 >= 0; k0 0 is never lowered.
        {"k0 zero stays", {0, 10, 0, 16384}, 0x00, 0},
        // k0 2, sum0 128 = shift_16[3]: value 0 gives 120 >= shift_16[2] = 64: unchanged.
        {"equal to lower bound does not lower", {2, 10, 72, 16384}, 0x00, 2},
        // sum0 72 + 0 - 4 = 68 > 64... stays; to reach exactly 64: sum0 68 -> 68 - 4 = 64.
        {"exactly shift_16[k0] stays", {2, 10, 68, 16384}, 0x00, 2},
        // sum0 67 -> 67 - 4 = 63 < 64 lowers.
        {"below lowers", {2, 10, 67, 16384}, 0x00, 1},
        // k0 2: shift_16[3] = 128. sum0 132 + value - 8: value 4 (code 0 + bits 00 1 -> "0" "00"
        // gives value 0). Use value 3: bits 0,1,1 = 0x06 -> 132 + 3 - 8 = 127, not above.
        {"below upper stays", {2, 10, 132, 16384}, 0x06, 2},
        // 136 + 3 - 8 = 131 > 128 raises.
        {"above upper raises", {2, 10, 136, 16384}, 0x06, 3},
        // 133 + 3 - 8 = 128: equal to shift_16[3] does not raise.
        {"equal to upper does not raise", {2, 10, 133, 16384}, 0x06, 2},
    };
    for (const auto& c : cases) {
        Reader r({c.byte, 0x00, 0x00});
        // A copy, because decode_residual updates the state it is given.
        adapt rice = c.start;
        decode_residual(r.br, rice);
        EXPECT_EQ(rice.k0, c.k0_after) << c.name;
    }
}

// Odd values become positive residuals and even ones zero or negative: 3 gives 2 and 4 gives -2.
// Shifting the value left by one leaves bit 0 clear, which is the 0 that ends the unary part.
TEST(Rice, SignMapping) {
    // k0 = 3: code "0" then 3 bits of the value.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, -2}, {7, 4}};
    for (auto [value, residual] : cases) {
        Reader r({static_cast<uint8_t>(value << 1), 0x00});
        adapt rice{};
        rice_init(rice, 3, 10);
        EXPECT_EQ(decode_residual(r.br, rice), residual) << value;
    }
}

TEST(Rice, ParameterPast31DamagesTheFrame) {
    // Second stage with k1 31 and sum1 near the top: the next raise would
    // pass the cache width.
    std::vector<uint8_t> bytes(8, 0xFF);
    bytes[0] = 0x01; // one 1-bit (depth 1), then a 0, then 31 remainder bits all 1
    bytes[0] |= 0xFC;
    Reader r(bytes);
    // The single 1-bit selects the second stage, whose k1 is already 31. The 31 remainder bits add
    // 0x7FFFFFFF to a sum1 at 0x80000000, so the state asks for another raise. k1 must stay in
    // range and the frame be marked damaged instead, which done_buffer_read reports as 1.
    adapt rice{5, 31, 0, 0x80000000u};
    decode_residual(r.br, rice);
    EXPECT_TRUE(r.br.damaged());
    EXPECT_LE(rice.k1, 31u);
    EXPECT_EQ(r.br.done_buffer_read(), 1);
}

TEST(Filter, InitSetsShiftRoundAndMode) {
    for (uint32_t bs = 1; bs <= 4; ++bs) {
        encoder e[2];
        // Fills the memory with a nonzero pattern, so a zero found later must have been written by
        // encoder_init. Looking at e[1] shows that it reaches past the first channel.
        std::memset(e, 0x55, sizeof e);
        encoder_init(e, 2, bs);
        EXPECT_EQ(e[1].fst.shift, flt_set[bs - 1].shift);
        // Half of the divisor, added before the shift to round the prediction: 256 for a shift of
        // 9.
        EXPECT_EQ(e[1].fst.round, 1 << (flt_set[bs - 1].shift - 1));
        EXPECT_EQ(e[1].fst.mutex, flt_set[bs - 1].mutex);
        EXPECT_EQ(e[1].fst.error, 0);
        EXPECT_EQ(e[1].fst.qm[7], 0);
        EXPECT_EQ(e[1].rice.k0, 10u);
        EXPECT_EQ(e[1].rice.sum1, 16384u);
        EXPECT_EQ(e[1].last, 0);
    }
    EXPECT_EQ(flt_set[0].shift, 10);
    EXPECT_EQ(flt_set[1].shift, 9);
    EXPECT_EQ(flt_set[2].shift, 10);
    EXPECT_EQ(flt_set[3].shift, 12);
    EXPECT_EQ(flt_set[3].mutex, 0);
}

// All coefficients start at 0, so the weighted sum is only the rounding term, 256 >> 9 = 0. The
// output is then the residual itself, which is also kept as the error that steers the next update.
TEST(Filter, FirstSixteenBitSampleEqualsTheResidual) {
    fltst fs;
    filter_init(fs, 9, 1);
    int32_t slot = -1234;
    hybrid_filter(fs, &slot, 0);
    EXPECT_EQ(slot, -1234);
    EXPECT_EQ(fs.error, -1234);
}

// The step depends on the sign of dl[7] and not on its size: 0 and 0x40000000 both give 4, while
// -1 and -0x7FFFFFFF give -4.
TEST(Filter, StepSignsFromTheHistory) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 4}, {-1, -4}, {0x40000000, 4}, {-0x7FFFFFFF, -4}};
    for (auto [dl7, dx8] : cases) {
        fltst fs;
        filter_init(fs, 9, 0);
        fs.dl[7] = dl7;
        int32_t slot = 0;
        hybrid_filter(fs, &slot, 0);
        EXPECT_EQ(fs.dx[8], dx8) << dl7;
        EXPECT_EQ(fs.dx[7], dx8) << "entry 8 moved down";
    }
}

TEST(Filter, PositiveErrorGrowsCoefficientsBeforeUse) {
    fltst fs;
    filter_init(fs, 9, 0);
    fs.error = 5;
    for (int i = 0; i < 8; ++i) {
        fs.dx[i] = 1;
        fs.dl[i] = 512;
    }
    int32_t slot = 0;
    hybrid_filter(fs, &slot, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fs.qm[i], 1);
    // With a positive error the steps are added to the coefficients first, so each is 1 when the
    // sum is formed: 4352 >> 9 = 8. Had the old zeros been used, the result would be 0.
    EXPECT_EQ(slot, (256 + 8 * 512) >> 9);
}

TEST(Filter, FastAgreesWithReference) {
    std::mt19937 rng(3);
    for (int row = 0; row < 4; ++row) {
        // The scales run from small residuals to about a quarter of the 32-bit range, where the
        // sums in the filter overflow and both versions have to wrap alike.
        for (int scale : {3, 300, 70000, 1 << 30}) {
            fltst a, b;
            filter_init(a, flt_set[row].shift, flt_set[row].mutex);
            b = a;
            std::uniform_int_distribution<int32_t> d(-scale, scale);
            for (int i = 0; i < 5000; ++i) {
                int32_t x = d(rng);
                // Runs first because hybrid_filter replaces x in place, and both filters must get
                // the same residual.
                const int32_t y = hybrid_filter_fast(b, x);
                hybrid_filter(a, &x, 0);
                ASSERT_EQ(x, y) << "row " << row << " scale " << scale << " step " << i;
            }
            // The sizes cover 8 coefficients and the 9 entries of dl and dx, so hidden differences
            // in the state count even when the outputs agree.
            EXPECT_EQ(std::memcmp(a.qm, b.qm, 32), 0);
            EXPECT_EQ(std::memcmp(a.dl, b.dl, 36), 0);
            EXPECT_EQ(std::memcmp(a.dx, b.dx, 36), 0);
        }
    }
}

// Sizes 1, 2 and 3 scale by 15/16, 31/32 and 31/32, rounding towards minus infinity: -33 * 31 / 32
// is -31.97, so -32. Size 4 returns the last sample unchanged. INT32_MIN * 31 does not fit in 32
// bits, yet the result must be exact.
TEST(Predictor, FloorOfTheScaledLastSample) {
    struct Case {
        uint32_t byte_size;
        int32_t last, prediction;
    } cases[] = {
        {1, -1, -1},
        {1, 1, 0},
        {1, 16, 15},
        {2, 32, 31},
        {2, INT32_MIN, -2080374784},
        {3, -33, -32},
        {4, -77, -77},
        {4, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(predict(c.byte_size, c.last), c.prediction) << c.byte_size << " " << c.last;
}

// The last channel is restored first, by adding half of the difference before it, then the others
// follow backwards: {3, 10} gives 10 + 1 = 11 and 11 - 3 = 8. The half is cut towards zero, so -3
// contributes -1 and the last channel becomes 9.
TEST(InterChannel, UndoesTheDifferences) {
    struct Case {
        const char* name;
        std::vector<int32_t> coded, channels;
    } cases[] = {
        {"stereo", {3, 10}, {8, 11}},
        {"stereo negative difference", {-3, 10}, {12, 9}},
        {"three channels", {4, -5, 7}, {6, 10, 5}},
        {"wrapping", {INT32_MIN, INT32_MAX}, {-1073741825, 1073741823}},
    };
    for (auto c : cases) {
        interchannel_decode(c.coded.data(), static_cast<uint32_t>(c.coded.size()));
        EXPECT_EQ(c.coded, c.channels) << c.name;
    }
}

// The high half gets 0x3F80 added and keeps 16 bits. The low half carries the sign, and its
// magnitude less one is bit-reversed: 2 gives 1, reversed 0x8000, hence 0x3F808000. High 0 with
// low 1 or -1 means zero, so 1.0 needs a high half of 65536, whose extra bit falls away.
TEST(FloatJoin, HalvesMakeTheBitPattern) {
    struct Case {
        const char* name;
        int32_t high, low;
        uint32_t bits;
    } cases[] = {
        {"positive zero", 0, 1, 0x00000000u},
        {"negative zero", 0, -1, 0x80000000u},
        {"1.00390625", 0, 2, 0x3F808000u},
        {"1.0 via a high half of 65536", 0x10000, 1, 0x3F800000u},
        {"-2.0", 0x4000 - 0x3F80, -1, 0xC0000000u},
        {"low bits reversed", 0x0080, 0x0002, 0x40008000u},
    };
    for (const auto& c : cases) {
        int32_t p[2] = {c.high, c.low};
        // Takes a pointer to the low half and writes the result one slot before it, leaving the
        // low half as it was.
        float_join(p + 1);
        EXPECT_EQ(static_cast<uint32_t>(p[0]), c.bits) << c.name;
        EXPECT_EQ(p[1], c.low) << c.name;
    }
}

TEST(FrameDecode, FastMatchesReferenceOnArbitraryBits) {
    // Random bytes are valid codes too, with residuals far beyond what an
    // encoder makes: every wrap-around in the filters is compared.
    struct Shape {
        uint16_t format, channels, bits;
    } shapes[] = {{1, 2, 8},  {1, 2, 16}, {1, 2, 24}, {1, 2, 32}, {1, 1, 16},
                  {1, 6, 24}, {3, 2, 32}, {3, 1, 32}, {1, 3, 12}};
    std::mt19937 rng(11);
    int compared = 0;
    for (const auto& shape : shapes) {
        for (int round = 0; round < 20; ++round) {
            std::vector<uint8_t> bytes(3000 + rng() % 3000);
            for (auto& b : bytes)
                b = static_cast<uint8_t>(rng() & (round % 2 ? 0xFF : 0x3F)); // dense or sparse ones
            tta_hdr h{};
            h.AudioFormat = shape.format;
            h.NumChannels = shape.channels;
            h.BitsPerSample = shape.bits;
            h.SampleRate = 400; // frames of 417 samples
            h.DataLength = 417;
            const stream_layout l = derive_layout(h);
            // Both buffers start with the same filler, so a slot that neither decoder writes
            // cannot cause a difference.
            std::vector<int32_t> fast(size_t{l.num_chan} * l.framelen, 7), ref = fast;
            std::vector<encoder> tta(l.num_chan);
            Reader a(bytes), b(bytes);
            decode_frame(a.br, tta.data(), l, fast.data(), l.framelen, FilterKind::fast);
            // Uses the channel states left over from the fast run, so the results can match only
            // if decode_frame resets them at the start of a frame.
            decode_frame(b.br, tta.data(), l, ref.data(), l.framelen, FilterKind::reference);
            ASSERT_EQ(a.br.damaged(), b.br.damaged()) << shape.channels << "x" << shape.bits;
            compared += !a.br.damaged();
            // A damaged frame has to be recognised by both, but its samples may differ. For a
            // whole frame the reader positions must match too, since an equal output could still
            // hide a different number of bits consumed.
            if (!a.br.damaged()) {
                ASSERT_EQ(fast, ref) << shape.format << " " << shape.channels << "x" << shape.bits;
                EXPECT_EQ(a.br.state().next, b.br.state().next);
            }
        }
    }
    // There are 9 shapes with 20 rounds each, 180 frames in all, so fewer than 30 may be damaged.
    EXPECT_GT(compared, 150) << "most frames must decode whole to be compared";
}
