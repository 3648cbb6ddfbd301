// Stream start, derived quantities, CRC-32 and the WAV output layout.
#include "decoder_fixtures.h"
#include "tta_encoder.h"
#include "ttaenc/crc32.h"
#include "ttaenc/stream_format.h"
#include "ttaenc/stream_info.h"
#include "ttaenc/stream_length.h"
#include "ttaenc/wave.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace ttaenc;

// Checks the path from the first bytes of a stream to the bytes of the WAV made from it, against
// numbers worked out by hand or a second implementation. A header goes through derive_layout, and
// both layout_acceptable and make_wave_header work from the stream_layout it returns, so one wrong
// derived value can fail several tests. The later tests take whole streams from the test encoder
// through read_stream_info, whose result samples_present needs. The tests share no state and can
// run in any order.
TEST(Crc32, MatchesTheStandardCheckValueAndTable) {
    const char* check = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
    EXPECT_EQ(crc32_table[1], 0x77073096u);
    EXPECT_EQ(crc32_table[128], 0xEDB88320u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
}

// The fold takes and returns the raw running state, without the final inversion, so the bitwise
// reference matches only after the XOR with 0xFFFFFFFF.
TEST(Crc32, SlicedFoldAgreesWithBytewiseAndBitwise) {
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(4099);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    // The lengths sit on both sides of 8 bytes and leave different tails: 63 is 7 * 8 + 7, 1000 is
    // a multiple of 8, and 4099 leaves 3 bytes over. Length 0 must return the state unchanged.
    for (size_t len : {0u, 1u, 7u, 8u, 9u, 63u, 1000u, 4099u}) {
        const uint32_t sliced = crc32_fold(0xFFFFFFFFu, bytes.data(), len);
        EXPECT_EQ(sliced, crc32_fold_bytewise(0xFFFFFFFFu, bytes.data(), len)) << len;
        EXPECT_EQ(sliced ^ 0xFFFFFFFFu, ttaencoder::crc32_bitwise(bytes.data(), len)) << len;
    }
}

// The expected lengths equal rate * 256 / 245 rounded down: 48000 gives 50155.1, so 50155, and
// rate 1 still gives a frame of one sample. Rate 0 gives 0, which layout_acceptable has to refuse
// later.
TEST(StreamFormat, FrameLengthFollowsTheSampleRate) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {44100, 46080}, {48000, 50155}, {11025, 11520}, {0, 0}, {1, 1}};
    for (auto [rate, framelen] : cases)
        EXPECT_EQ(framelen_for(rate), framelen) << rate;
    EXPECT_EQ(framelen_for(0xFFFFFFFFu), 0u) << "beyond a signed 32-bit frame length";
}

struct LayoutCase {
    const char* name;
    uint16_t format, channels, bits;
    uint32_t rate, length;
    // Filled by position, so the order of the values must follow the order of the fields in
    // stream_layout.
    stream_layout expected;
};

// For 46081 samples at 44100 Hz, one full frame of 46080 leaves lastlen 1, so fframes is 2 and
// st_size, one more than the frames, is 3. An exact multiple has lastlen 0 and no extra frame.
// Float stereo doubles num_chan to 4, yet data_size still counts two channels: 1000 * 2 * 4 =
// 8000.
TEST(StreamFormat, DerivedQuantities) {
    const LayoutCase cases[] = {
        {"one sample past a frame", 1, 2, 16, 44100, 46081, {2, 0, 2, 46080, 1, 2, 3, 184324}},
        {"empty stream", 1, 2, 16, 44100, 0, {2, 0, 2, 46080, 0, 0, 1, 0}},
        {"two full frames", 1, 1, 16, 44100, 92160, {2, 0, 1, 46080, 0, 2, 3, 184320}},
        {"float stereo", 3, 2, 32, 44100, 1000, {4, 1, 4, 46080, 1000, 1, 2, 8000}},
        {"format 2 is integer", 2, 2, 24, 48000, 10, {3, 0, 2, 50155, 10, 1, 2, 60}},
    };
    for (const auto& c : cases) {
        tta_hdr h{};
        h.AudioFormat = c.format;
        h.NumChannels = c.channels;
        h.BitsPerSample = c.bits;
        h.SampleRate = c.rate;
        h.DataLength = c.length;
        const stream_layout l = derive_layout(h);
        const auto& e = c.expected;
        EXPECT_EQ(l.byte_size, e.byte_size) << c.name;
        EXPECT_EQ(l.is_float, e.is_float) << c.name;
        EXPECT_EQ(l.num_chan, e.num_chan) << c.name;
        EXPECT_EQ(l.framelen, e.framelen) << c.name;
        EXPECT_EQ(l.lastlen, e.lastlen) << c.name;
        EXPECT_EQ(l.fframes, e.fframes) << c.name;
        EXPECT_EQ(l.st_size, e.st_size) << c.name;
        EXPECT_EQ(l.data_size, e.data_size) << c.name;
    }
}

// The size holds seven bits per byte and leaves out the 10-byte tag header: 2 * 128 + 1 = 257, so
// 267 bytes are skipped, or 277 when flag 0x10 announces a 10-byte footer. A set top bit is masked
// off in the last three size bytes but makes the tag corrupted in the first.
TEST(StreamFormat, Id3v2TagLength) {
    struct Case {
        const char* name;
        uint8_t bytes[10];
        TagStatus status;
        uint32_t length;
    } cases[] = {
        {"no tag", {'T', 'T', 'A', '1', 1, 0, 2, 0, 16, 0}, TagStatus::absent, 0},
        {"size 2*128+1", {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 1}, TagStatus::present, 267},
        {"with footer", {'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 1}, TagStatus::present, 277},
        {"bit 7 of bytes 1-3 ignored",
         {'I', 'D', '3', 4, 0, 0, 0, 0x80, 0x82, 0x81},
         TagStatus::present,
         267},
        {"all four size bytes",
         {'I', 'D', '3', 3, 0, 0, 1, 2, 3, 4},
         TagStatus::present,
         (1u << 21) + (2u << 14) + (3u << 7) + 4 + 10},
        {"bit 7 of byte 0", {'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0}, TagStatus::corrupted, 0},
    };
    for (const auto& c : cases) {
        id3v2 tag{};
        // Starts at a value no case expects, so a result of 0 for an absent tag proves that the
        // call wrote it.
        uint32_t length = 99;
        EXPECT_EQ(read_id3v2(c.bytes, tag, length), c.status) << c.name;
        // A corrupted tag has no usable length, so its value is left open.
        if (c.status != TagStatus::corrupted) {
            EXPECT_EQ(length, c.length) << c.name;
        }
    }
}

TEST(StreamFormat, HeaderCrcCoversBytesZeroToSeventeen) {
    auto f = decoder_test::header_file(1, 2, 16, 44100, 100);
    EXPECT_TRUE(tta_hdr_crc_ok(f.data()));
    // Covers all 176 bits of the 22-byte header. A flip in bytes 0 to 17 changes the computed CRC
    // and one in bytes 18 to 21 changes the stored CRC, so both must end in a mismatch.
    for (int bit = 0; bit < 22 * 8; ++bit) {
        auto g = f;
        g[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        EXPECT_FALSE(tta_hdr_crc_ok(g.data())) << "bit " << bit;
    }
}

TEST(StreamFormat, UnguardedHeadersAreRefused) {
    struct Case {
        const char* name;
        uint16_t channels, bits;
        uint32_t rate, length;
        // Bytes left in the file behind the header, which the seek table has to fit into.
        uint64_t after_header;
        bool ok;
    } cases[] = {
        {"ordinary", 2, 16, 44100, 100000, 1 << 20, true},
        {"no channels", 0, 16, 44100, 100, 1 << 20, false},
        {"zero frame length", 2, 16, 0, 100, 1 << 20, false},
        {"zero bits", 2, 0, 44100, 100, 1 << 20, false},
        {"33 bits", 2, 33, 44100, 100, 1 << 20, false},
        {"gigabyte frame buffer", 2000, 16, 4000000, 100, 1 << 20, false},
        {"seek table past the file", 2, 16, 44100, 0xFFFFFFF0u, 1000, false},
        {"seek table exactly fits", 1, 16, 44100, 46080 * 3, 16, true},
        {"seek table one byte short", 1, 16, 44100, 46080 * 3, 15, false},
    };
    // The seek table takes 4 bytes per entry. Three full frames need 4 entries, so 16 bytes are
    // just enough and 15 are not. A length of 0xFFFFFFF0 would need 93208 entries, or 372832
    // bytes, where the file has 1000. The large buffer case asks for 4179591 samples in each of
    // 2000 channels.
    for (const auto& c : cases) {
        tta_hdr h{};
        h.AudioFormat = 1;
        h.NumChannels = c.channels;
        h.BitsPerSample = c.bits;
        h.SampleRate = c.rate;
        h.DataLength = c.length;
        EXPECT_EQ(layout_acceptable(h, derive_layout(h), c.after_header), c.ok) << c.name;
    }
}

// The size at offset 4 counts all that follows it: 36 header bytes plus 100000 * 4 data bytes. The
// byte rate at offset 28 is 44100 * 4, and the data size closes the 44-byte header at offset 40.
TEST(WaveOutput, HeaderFor16BitStereo100000Samples) {
    tta_hdr h{};
    h.AudioFormat = 1;
    h.NumChannels = 2;
    h.BitsPerSample = 16;
    h.SampleRate = 44100;
    h.DataLength = 100000;
    const auto w = make_wave_header(h, derive_layout(h));
    const std::vector<uint8_t> v(w.begin(), w.end());
    EXPECT_EQ(std::memcmp(v.data(), "RIFF", 4), 0);
    EXPECT_EQ(decoder_test::get_le32(v, 4), 400036u);
    EXPECT_EQ(std::memcmp(v.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(decoder_test::get_le32(v, 16), 16u);
    EXPECT_EQ(v[20] | v[21] << 8, 1);
    EXPECT_EQ(v[22] | v[23] << 8, 2);
    EXPECT_EQ(decoder_test::get_le32(v, 24), 44100u);
    EXPECT_EQ(decoder_test::get_le32(v, 28), 176400u);
    EXPECT_EQ(v[32] | v[33] << 8, 4);
    EXPECT_EQ(v[34] | v[35] << 8, 16);
    EXPECT_EQ(std::memcmp(v.data() + 36, "data", 4), 0);
    EXPECT_EQ(decoder_test::get_le32(v, 40), 400000u);
}

TEST(WaveOutput, FloatStereoHeader) {
    tta_hdr h{};
    h.AudioFormat = 3;
    h.NumChannels = 2;
    h.BitsPerSample = 32;
    h.SampleRate = 48000;
    h.DataLength = 10;
    const auto w = make_wave_header(h, derive_layout(h));
    // Only the low bytes are compared; the values fit in one byte, such as the data size of 10 * 2
    // * 4 = 80.
    EXPECT_EQ(w[20], 3);
    EXPECT_EQ(w[22], 2);
    EXPECT_EQ(w[32], 8);
    EXPECT_EQ(w[40], 80);
}

// Samples are written lowest byte first. One-byte samples are shifted by 128, so -128 becomes 0x00
// and 0 becomes 0x80. Float data uses two slots per channel and the packer takes the first of each
// pair, so 7 and 9 must not appear in the output.
TEST(WaveOutput, SampleBytes) {
    struct Case {
        const char* name;
        uint32_t byte_size, is_float, channels;
        std::vector<int32_t> slots;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"8-bit unsigned", 1, 0, 1, {-128, 0, 127}, {0x00, 0x80, 0xFF}},
        {"16-bit", 2, 0, 1, {-2, 0x1234}, {0xFE, 0xFF, 0x34, 0x12}},
        {"24-bit -2", 3, 0, 1, {-2}, {0xFE, 0xFF, 0xFF}},
        {"float takes every second slot",
         4,
         1,
         2,
         {0x3F800000, 7, -1, 9},
         {0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"32-bit integer takes every slot",
         4,
         0,
         2,
         {0x01020304, -1},
         {0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.bytes.size());
        // Samples per channel, from the expected size: the float case has 8 bytes / 4 / 2 = 1,
        // although it holds four slots.
        const uint32_t len = static_cast<uint32_t>(c.bytes.size() / c.byte_size / c.channels);
        pack_samples(c.slots.data(), c.byte_size, c.is_float, c.channels, len, out.data());
        EXPECT_EQ(out, c.bytes) << c.name;
    }
}

// The stream description a music library reads: where the header is and what
// it says, or nothing where the decoder would refuse the start.
TEST(StreamInfo, DescribesTheStreamAfterAnyId3v2Tag) {
    // Interleaved stereo, so 100000 values make 50000 samples per channel: one frame of 46080 and
    // a shorter second one.
    const std::vector<int32_t> samples(2 * 50000, 3);
    struct Case {
        const char* name;
        ttaencoder::Id3Tag tag;
        uint32_t header_offset;
    } cases[] = {
        {"no tag", {}, 0},
        {"tag", {true, 257, false}, 267},
        {"tag with footer", {true, 257, true}, 277},
    };
    for (const auto& c : cases) {
        const auto encoded = ttaencoder::encode({1, 2, 16, 44100}, samples, c.tag);
        const auto info = read_stream_info(MemorySource(encoded.bytes));
        ASSERT_TRUE(info) << c.name;
        // The offset counts from the start of the file: a tag body of 257 bytes and its 10-byte
        // header put the stream header at 267.
        EXPECT_EQ(info->header_offset, c.header_offset) << c.name;
        EXPECT_EQ(info->hdr.DataLength, 50000u) << c.name;
        EXPECT_EQ(info->hdr.SampleRate, 44100u) << c.name;
        EXPECT_EQ(info->layout.fframes, 2u) << c.name;
    }
}

TEST(StreamInfo, EmptyWhereTheDecoderRefusesTheStart) {
    // Each of the longer cases is derived from this valid stream, which the damage below turns
    // into one that must be refused.
    const auto good =
        ttaencoder::encode({1, 2, 16, 44100}, std::vector<int32_t>(2 * 1000, 1)).bytes;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"shorter than a tag header", {'T', 'T', 'A'}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
        {"wrong id",
         [&] {
             auto b = good;
             b[3] = '2';
             return b;
         }()},
        {"header CRC mismatch",
         [&] {
             auto b = good;
             b[10] ^= 1;
             return b;
         }()},
        {"corrupted ID3v2 size",
         [&] {
             std::vector<uint8_t> b = {'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0};
             b.insert(b.end(), good.begin(), good.end());
             return b;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(read_stream_info(MemorySource(c.bytes))) << c.name;
}

// A cut-off copy keeps its header's length; the samples it holds are those of
// the frames that start inside it, or at most one bit per sample and channel
// when the seek table cannot be trusted.
TEST(StreamLength, CountsTheSamplesTheFileHolds) {
    constexpr uint32_t kFrame = 8359; // at 8000 Hz
    const auto clean = ttaencoder::encode(
        {1, 2, 16, 8000},
        decoder_test::make_signal(decoder_test::Signal::silence, 2, 3 * kFrame + 100, 16));
    // Keeps the first size bytes. Size must not exceed the stream's length, or the end iterator
    // would pass the buffer.
    const auto cut = [&](size_t size) {
        return std::vector<uint8_t>(clean.bytes.begin(), clean.bytes.begin() + size);
    };
    // The same cut as in the second frame case, with one bit of the seek table flipped, so the
    // different count comes from the table alone.
    auto bad_table = cut(clean.frame_offsets[1] + 3);
    bad_table[clean.seek_table_offset] ^= 0x01;
    // Bytes from the first frame to the cut. At one bit per sample in each of two channels they
    // could hold after_table * 8 / 2 samples, which is the bound expected for the damaged table.
    const uint64_t after_table = clean.frame_offsets[1] + 3 - clean.frame_offsets[0];
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t samples;
    } cases[] = {
        {"whole", clean.bytes, 3 * kFrame + 100},
        {"cut where the last frame starts", cut(clean.frame_offsets[3]), 3 * kFrame},
        {"cut inside the second frame", cut(clean.frame_offsets[1] + 3), 2 * kFrame},
        {"cut inside the first frame", cut(clean.frame_offsets[0] + 3), kFrame},
        {"cut, its table damaged", bad_table, after_table * 8 / 2},
    };
    for (const auto& c : cases) {
        const MemorySource source(c.bytes);
        const auto info = read_stream_info(source);
        ASSERT_TRUE(info) << c.name;
        // Passes the same source that produced info, because the offsets in info refer to its
        // bytes.
        EXPECT_EQ(samples_present(source, *info), c.samples) << c.name;
    }
}
