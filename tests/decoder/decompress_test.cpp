// The driver end to end on in-memory files: hand-computed streams, round
// trips through our encoder, damaged and cut-short input, refusals.
#include "decoder_fixtures.h"
#include "tta_encoder.h"
#include "ttaenc/decompress.h"
#include "ttaenc/io.h"

#include <gtest/gtest.h>

using namespace decoder_test;
using ttaencoder::Format;

namespace {

constexpr uint32_t kRate = 8000; // frames of 8359 samples keep fixtures small
// The TTA frame length is 256 * rate / 245, rounded down: 2048000 / 245 gives 8359. It has to
// change together with kRate.
constexpr uint32_t kFramelen = 8359;

// The time is 0 because run_decode() fixes the clock, so start and end are equal.
std::string summary(uint32_t out, uint32_t in) {
    return ttaenc::summary_line(out, in, 0) + kSep + "\n";
}

// The whole text a refused file leaves on standard error: the line is erased, then come the
// message and a separator.
std::string refusal(const std::string& message) {
    return kErase + message + "\n" + kSep + "\n";
}

const std::string kReadError = kErase; // its text goes to stdout
// Unlike a refusal, this goes to standard output and ends with an extra blank line.
const std::string kReadErrorOut = "Error:   can't read from input file\n" + kSep + "\n\n";

// Expected WAV with the samples of the given frames set to zero.
std::vector<uint8_t> wiped(const Format& f, std::vector<int32_t> samples,
                           std::initializer_list<uint32_t> frames) {
    // The upper bound stops at the end of the samples, so a short last frame works too: with 8859
    // mono samples, frame 1 covers 8359 to 8858. Samples are zeroed before conversion, so in 8-bit
    // files they become bytes of 128. Fits only formats at kRate.
    for (uint32_t fr : frames)
        for (size_t i = size_t{fr} * kFramelen * f.NumChannels;
             i < std::min(samples.size(), size_t{fr + 1} * kFramelen * f.NumChannels); ++i)
            samples[i] = 0;
    return expected_wav(f, samples);
}

// Expected WAV keeping only the first `frames` frames, header unchanged.
std::vector<uint8_t> cut(const std::vector<uint8_t>& wav, const Format& f, uint32_t frames) {
    const size_t width = (f.BitsPerSample + 7) / 8;
    // One 16-bit stereo frame gives 44 + 8359 * 2 * 2 = 33480 bytes. The input must hold at least
    // that many full frames, or the range would run past its end.
    return {wav.begin(), wav.begin() + 44 + frames * kFramelen * f.NumChannels * width};
}

} // namespace

TEST(HandVectors, DecodeToHandComputedSamples) {
    // In the 16-bit mono cases each sample adds 31/32 of the previous one, rounded down: 5, then 3
    // + 4 = 7, then -2 + 6 = 4. With the filter active it is 18 + 968 = 986, then -17 + 955 = 938.
    // The stereo bits hold 3 and 10: the last channel is 10 + 3 / 2 = 11 and the first is 11 - 3 =
    // 8.
    struct Case {
        const char* name;
        uint16_t format, channels, bits;
        uint32_t length;
        std::vector<uint8_t> frame;
        std::vector<int32_t> samples;
    } cases[] = {
        // residuals 5, 3, -2; k0 10 then 9; filter sum stays below 2^9
        {"16-bit mono, predictor only", 1, 1, 16, 3, {0x12, 0x50, 0x00, 0x01}, {5, 7, 4}},
        // residuals 1000 (second stage), 0, 0: the filter adds 18, then -17
        {"16-bit mono, filter active",
         1,
         1,
         16,
         3,
         {0x3D, 0x0F, 0x00, 0x00, 0x00},
         {1000, 986, 938}},
        {"stereo inter-channel", 1, 2, 16, 1, {0x0A, 0x30, 0x01}, {8, 11}},
        {"8-bit -128", 1, 1, 8, 1, {0x00, 0x02}, {-128}},
        {"24-bit -2", 1, 1, 24, 1, {0x08, 0x00}, {-2}},
        {"float halves 0 and 2", 3, 1, 32, 1, {0x00, 0x30, 0x00}, {0x3F808000}},
    };
    for (const auto& c : cases) {
        // One frame per file, with its CRC and the seek table added by hand_file(), so only the
        // frame bits are hand-computed.
        const auto file = hand_file(c.format, c.channels, c.bits, 44100, c.length, {c.frame});
        const Decoded d = run_decode(file);
        Format f{c.format, c.channels, c.bits, 44100};
        const auto wav = expected_wav(f, c.samples);
        EXPECT_EQ(d.result, 0) << c.name;
        EXPECT_EQ(d.wav, wav) << c.name;
        // The input count is the whole file, so header, seek table, frame and CRC must all have
        // been read.
        EXPECT_EQ(d.out,
                  summary(static_cast<uint32_t>(wav.size()), static_cast<uint32_t>(file.size())))
            << c.name;
        EXPECT_EQ(d.err, kErase) << c.name;
    }
}

TEST(HandVectors, EightAndTwentyFourBitBytes) {
    const auto d8 = run_decode(hand_file(1, 1, 8, 44100, 1, {{0x00, 0x02}}));
    // One byte of data after the 44-byte header. The bytes are spelled out here so that the result
    // does not rest on the conversion in expected_wav().
    ASSERT_EQ(d8.wav.size(), 45u);
    EXPECT_EQ(d8.wav[44], 0x00);
    const auto d24 = run_decode(hand_file(1, 1, 24, 44100, 1, {{0x08, 0x00}}));
    ASSERT_EQ(d24.wav.size(), 47u);
    EXPECT_EQ(std::vector<uint8_t>(d24.wav.begin() + 44, d24.wav.end()),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF}));
}

TEST(Summary, RatioInSinglePrecision) {
    // The ratio divides by the input count plus one: 44 / 101 rounds to 0.44, and 3000000000 / 2
    // gives 1500000000.00 below. An input count of zero therefore does not divide by zero. The
    // second count also lies above the signed 32-bit range, so it must be printed as unsigned.
    EXPECT_EQ(ttaenc::summary_line(44, 100, 0),
              "Decode:  wrote 44 bytes, done, ratio: 0.44, time: 0\n");
    EXPECT_EQ(ttaenc::summary_line(3000000000u, 1, 2),
              "Decode:  wrote 3000000000 bytes, done, ratio: 1500000000.00, time: 2\n");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The signal is ignored when the format is floating point.
struct RoundTrip {
    const char* name;
    Format format;
    Signal signal;
    uint32_t samples;
    ttaencoder::Id3Tag tag;
};

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, DecodeGivesTheEncodedSamples) {
    const RoundTrip& c = GetParam();
    const Format& f = c.format;
    std::vector<int32_t> samples;
    if (f.AudioFormat == 3)
        samples = make_float_signal(f.NumChannels, c.samples);
    else
        // Full-scale 32-bit residuals pass what the format's sign mapping holds.
        samples = make_signal(c.signal, f.NumChannels, c.samples,
                              std::min<unsigned>(f.BitsPerSample, 28));
    const auto tta = ttaencoder::encode(f, samples, c.tag);
    const auto wav = expected_wav(f, samples);

    const Decoded d = run_decode(tta.bytes);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.wav, wav);
    // A leading ID3 tag is not counted as input, so the expected count starts at the TTA header.
    EXPECT_EQ(d.out, summary(static_cast<uint32_t>(wav.size()),
                             static_cast<uint32_t>(tta.bytes.size() - tta.header_offset)));
    EXPECT_EQ(d.err, kErase);

    // The first decode ran with the default options. This one goes through the reference filter on
    // the serial path, and both must give the same WAV.
    ttaenc::DecodeOptions reference;
    reference.filter = ttaenc::FilterKind::reference;
    reference.threads = ttaenc::DecodeOptions::kSerial;
    const Decoded r = run_decode(tta.bytes, reference);
    EXPECT_EQ(r.wav, wav) << "reference filter";
}

// The sample counts sit on the frame edges: none, one, exactly one frame, two frames, and one
// sample past two. The tag sizes 257 and 1000 need more than one byte in the ID3 size, which holds
// 7 bits per byte: 257 is 2 * 128 + 1.
INSTANTIATE_TEST_SUITE_P(
    Decoder, RoundTrips,
    ::testing::Values(
        RoundTrip{"u8_mono_two_full_frames", {1, 1, 8, kRate}, Signal::sine, 2 * kFramelen, {}},
        RoundTrip{"u8_stereo_noise", {1, 2, 8, kRate}, Signal::noise, 1000, {}},
        RoundTrip{"s16_stereo_one_past_two_frames",
                  {1, 2, 16, kRate},
                  Signal::speechlike,
                  2 * kFramelen + 1,
                  {}},
        RoundTrip{"s16_mono_single_sample", {1, 1, 16, kRate}, Signal::square, 1, {}},
        RoundTrip{"s16_stereo_empty", {1, 2, 16, kRate}, Signal::silence, 0, {}},
        RoundTrip{"s16_stereo_full_scale_noise", {1, 2, 16, kRate}, Signal::noise, 9000, {}},
        RoundTrip{"s16_six_channels_one_frame", {1, 6, 16, kRate}, Signal::ramp, kFramelen, {}},
        RoundTrip{"s24_stereo_noise", {1, 2, 24, kRate}, Signal::noise, 9000, {}},
        RoundTrip{"s24_six_channels", {1, 6, 24, kRate}, Signal::speechlike, 20000, {}},
        RoundTrip{"s20_in_three_bytes", {1, 2, 20, kRate}, Signal::sine, 3000, {}},
        RoundTrip{"s32_integer_stereo", {1, 2, 32, kRate}, Signal::sine, 5000, {}},
        RoundTrip{"float_stereo", {3, 2, 32, kRate}, Signal::sine, 10000, {}},
        RoundTrip{"float_mono", {3, 1, 32, kRate}, Signal::sine, 300, {}},
        RoundTrip{"format_2_is_integer", {2, 2, 16, kRate}, Signal::sine, 500, {}},
        RoundTrip{"s16_44100_with_id3_tag",
                  {1, 2, 16, 44100},
                  Signal::speechlike,
                  100000,
                  {true, 257, false}},
        RoundTrip{
            "s16_with_id3_footer", {1, 1, 16, kRate}, Signal::sine, 20000, {true, 1000, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, SixteenBitStereo100000SamplesWrites400044Bytes) {
    const Format f{1, 2, 16, 44100};
    const auto samples = make_signal(Signal::speechlike, 2, 100000, 16);
    const auto tta = ttaencoder::encode(f, samples);
    // At 44100 Hz a frame holds 46080 samples, so 100000 samples make two full frames and one of
    // 7840.
    ASSERT_EQ(tta.frame_sizes.size(), 3u);
    const Decoded d = run_decode(tta.bytes);
    // 100000 samples * 2 channels * 2 bytes + 44.
    EXPECT_EQ(d.wav.size(), 400044u);
    EXPECT_EQ(d.out.substr(0, 30), "Decode:  wrote 400044 bytes, d");
}

TEST(Driver, EmptyStreamWritesOnlyTheHeader) {
    const auto tta = ttaencoder::encode({1, 2, 16, 44100}, {});
    const Decoded d = run_decode(tta.bytes);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.wav.size(), 44u);
    // 22 header bytes and a one-word seek table were read.
    EXPECT_EQ(d.out, summary(44, 26));
}

// The parameter says whether an ID3 tag precedes the stream. Offsets into the file then shift, and
// finding the next frame has to allow for that.
class DamagedFrames : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedFrames, GoodSeekTableWipesTheFrameAndResyncs) {
    const bool tagged = GetParam();
    const Format f{1, 2, 16, kRate};
    const auto samples = make_signal(Signal::speechlike, 2, 3 * kFramelen, 16);
    auto tta = ttaencoder::encode(f, samples, {tagged, 300, false});
    // Flips one bit inside the data of frame 1. The frame's CRC no longer matches, while the seek
    // table stays intact.
    tta.bytes[tta.frame_offsets[1] + 100] ^= 0x10;
    const Decoded d = run_decode(tta.bytes);
    EXPECT_EQ(d.result, 0);
    // Frame 2 must come out unharmed, which is possible only because the seek table tells where it
    // begins.
    EXPECT_EQ(d.wav, wiped(f, samples, {1}));
    const std::string wiped_line = "Decode:  checksum error, 8359 samples wiped\r\n";
    EXPECT_EQ(d.out.substr(0, wiped_line.size()), wiped_line);
    // The wiped frame is still written as silence, so the size is that of a clean decode: 44 + 3 *
    // 8359 * 4 = 100352.
    EXPECT_NE(d.out.find("Decode:  wrote 100352 bytes, done"), std::string::npos);
    // One erase more than a clean decode prints, for the line about the wiped frame.
    EXPECT_EQ(d.err, kErase + kErase);
}

TEST_P(DamagedFrames, DamagedSeekTableStopsAtTheFrame) {
    const bool tagged = GetParam();
    const Format f{1, 2, 16, kRate};
    const auto samples = make_signal(Signal::speechlike, 2, 3 * kFramelen, 16);
    auto tta = ttaencoder::encode(f, samples, {tagged, 300, false});
    tta.bytes[tta.frame_offsets[1] + 100] ^= 0x10;
    // Three frames make three 4-byte entries, so the CRC of the table starts at offset 12.
    tta.bytes[tta.seek_table_offset + 12] ^= 0x01; // the table's own CRC
    const Decoded d = run_decode(tta.bytes);
    // Without a valid table there is no position to resume from, so decoding ends at the damaged
    // frame. It still reaches the summary and returns 0, with only frame 0 in the output: 44 +
    // 33436 = 33480 bytes.
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.wav, cut(expected_wav(f, samples), f, 1));
    EXPECT_EQ(d.out.substr(0, 41), "Decode:  warning, seek table corrupted\r\nD");
    EXPECT_EQ(d.err, kErase + refusal("Error:   file is corrupted") + kErase);
    EXPECT_NE(d.out.find("wrote 33480 bytes, done"), std::string::npos);
}

TEST_P(DamagedFrames, DamagedLastFrameReportsItsLength) {
    const Format f{1, 1, 16, kRate};
    // The last frame holds 500 samples, and the message must give that number and not the full
    // frame length.
    const auto samples = make_signal(Signal::sine, 1, kFramelen + 500, 16);
    auto tta = ttaencoder::encode(f, samples, {GetParam(), 40, true});
    tta.bytes[tta.frame_offsets[1] + 3] ^= 0x80;
    const Decoded d = run_decode(tta.bytes);
    EXPECT_EQ(d.out.substr(0, 44), "Decode:  checksum error, 500 samples wiped\r\n");
    EXPECT_EQ(d.wav, wiped(f, samples, {1}));
}

INSTANTIATE_TEST_SUITE_P(Decoder, DamagedFrames, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "after_id3" : "untagged"; });

TEST(Refusals, NothingIsWrittenAndTheMessageGoesToStderr) {
    auto good = ttaencoder::encode({1, 2, 16, 44100}, make_signal(Signal::sine, 2, 100, 16)).bytes;
    auto wrong_id = good;
    wrong_id[3] = '2';
    // The CRC is made to match again, so that the identifier is the only thing wrong and the
    // format message is the one to expect.
    put_le32(wrong_id, 18, ttaencoder::crc32_bitwise(wrong_id.data(), 18));
    auto bad_crc = good;
    // Byte 12 belongs to the sample rate. The CRC is left alone, so the mismatch is found before
    // the rate matters.
    bad_crc[12] ^= 0x01;
    auto bad_tag = ttaencoder::encode({1, 2, 16, 44100}, {}, {true, 20, false}).bytes;
    // Byte 6 is the first of the four ID3 size bytes, whose top bit must be clear.
    bad_tag[6] |= 0x80;

    const std::string format = refusal("Error:   not compatible file format");
    const std::string corrupted = refusal("Error:   file is corrupted");
    // The files from header_file() carry a correct header CRC, so each is refused for its fields.
    // Rate 0 would make the frame length zero. Rate 1 gives frames of one sample, so 0x7FFFFFFF
    // samples would need a seek table of over 8 GB in a file of 86 bytes.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string err;
    } cases[] = {
        {"TTAid not TTA1", wrong_id, format},
        {"header CRC mismatch", bad_crc, corrupted},
        {"ID3 size byte 0 bit 7", bad_tag, corrupted},
        {"no channels", header_file(1, 0, 16, 44100, 10), format},
        {"sample rate 0", header_file(1, 2, 16, 0, 10), format},
        {"0 bits per sample", header_file(1, 2, 0, 44100, 10), format},
        {"40 bits per sample", header_file(1, 2, 40, 44100, 10), format},
        {"seek table larger than the file", header_file(1, 2, 16, 1, 0x7FFFFFFF), format},
        {"frame buffer of gigabytes", header_file(1, 65535, 16, 2000000000, 10), format},
    };
    for (const auto& c : cases) {
        const Decoded d = run_decode(c.file);
        // A refusal has its own result code, and it must come before the first byte of the WAV
        // header is written.
        EXPECT_EQ(d.result, ttaenc::DECOMPRESS_REFUSED) << c.name;
        EXPECT_TRUE(d.wav.empty()) << c.name;
        EXPECT_EQ(d.out, "") << c.name;
        EXPECT_EQ(d.err, c.err) << c.name;
    }
}

TEST(ReadErrors, ShortFilesFailWithCodeEight) {
    const auto tagged = ttaencoder::encode({1, 2, 16, 44100}, {}, {true, 100, false}).bytes;
    // The cut header has 12 of its 22 bytes. The tag takes 10 bytes of header and 100 of body, so
    // a cut at 115 leaves 5 bytes of the TTA header behind it.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"five bytes", {'T', 'T', 'A', '1', 0}},
        {"header cut", {'T', 'T', 'A', '1', 1, 0, 2, 0, 16, 0, 0x44, 0xAC}},
        {"tag without a header", {tagged.begin(), tagged.begin() + 115}},
    };
    for (const auto& c : cases) {
        const Decoded d = run_decode(c.file);
        EXPECT_EQ(d.result, ttaenc::DECOMPRESS_FAILED) << c.name;
        EXPECT_TRUE(d.wav.empty()) << c.name;
        EXPECT_EQ(d.out, kReadErrorOut) << c.name;
        EXPECT_EQ(d.err, kReadError) << c.name;
    }
}

TEST(ReadErrors, CutInsideAFrameWipesItThenFailsAtTheNext) {
    const Format f{1, 2, 16, kRate};
    const auto samples = make_signal(Signal::noise, 2, 3 * kFramelen, 16);
    const auto tta = ttaencoder::encode(f, samples);
    // Ends 500 bytes into frame 1, while the header and the seek table still promise three frames.
    const std::vector<uint8_t> file(tta.bytes.begin(),
                                    tta.bytes.begin() + tta.frame_offsets[1] + 500);
    const Decoded d = run_decode(file);
    // Frame 1 has some data, so it fails its check and is wiped. Frame 2 has none at all, and that
    // is what ends the decode with an error.
    EXPECT_EQ(d.result, ttaenc::DECOMPRESS_FAILED);
    EXPECT_EQ(d.out, "Decode:  checksum error, 8359 samples wiped\r\n" + kReadErrorOut);
    // Frame 0, the wiped frame 1; the header still announces three frames.
    EXPECT_EQ(d.wav, cut(wiped(f, samples, {1}), f, 2));
}

TEST(ReadErrors, CutAtAFrameBoundaryFailsThere) {
    const Format f{1, 1, 16, kRate};
    const auto samples = make_signal(Signal::noise, 1, 3 * kFramelen, 16);
    const auto tta = ttaencoder::encode(f, samples);
    // Frames 0 and 1 are complete, so nothing is wiped and the error comes at the first read of
    // frame 2.
    const std::vector<uint8_t> file(tta.bytes.begin(), tta.bytes.begin() + tta.frame_offsets[2]);
    const Decoded d = run_decode(file);
    EXPECT_EQ(d.result, ttaenc::DECOMPRESS_FAILED);
    EXPECT_EQ(d.out, kReadErrorOut);
    EXPECT_EQ(d.wav, cut(expected_wav(f, samples), f, 2));
}

TEST(ReadErrors, CutInsideTheLastFrameStillReachesTheSummary) {
    const Format f{1, 1, 16, kRate};
    const auto samples = make_signal(Signal::noise, 1, 2 * kFramelen, 16);
    const auto tta = ttaencoder::encode(f, samples);
    // Removes half of the last frame's CRC. The samples are all present but cannot be confirmed,
    // so the frame is wiped.
    const std::vector<uint8_t> file(tta.bytes.begin(), tta.bytes.end() - 2);
    const Decoded d = run_decode(file);
    // No frame follows that would have to be read, so the decode ends normally.
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.wav, wiped(f, samples, {1}));
}

namespace {

// Accepts writes until a byte budget is used up and discards the data. It returns the number of
// items like fwrite, and a write that does not fit is refused whole with 0, leaving the budget as
// it was.
class FailingSink final : public ttaenc::ByteSink {
public:
    explicit FailingSink(size_t budget) : budget_(budget) {}
    size_t write(const uint8_t*, size_t size, size_t count) override {
        if (size * count > budget_)
            return 0;
        budget_ -= size * count;
        return count;
    }

private:
    size_t budget_;
};

} // namespace

TEST(WriteErrors, ANothingWrittenIsCodeSeven) {
    const auto tta = ttaencoder::encode({1, 2, 16, kRate}, make_signal(Signal::sine, 2, 100, 16));
    // With 0 or 36 bytes the 44-byte header does not fit. With 44 it fits exactly and the first
    // samples fail.
    for (size_t budget : {size_t{0}, size_t{36}, size_t{44}}) {
        ttaenc::MemorySource source(tta.bytes);
        FailingSink sink(budget);
        ttaenc::CapturedConsole console;
        // Calls decompress() directly because run_decode() has its own sink. The real clock does
        // no harm, since no summary is printed.
        EXPECT_EQ(ttaenc::decompress(source, sink, console), ttaenc::DECOMPRESS_FAILED) << budget;
        EXPECT_EQ(console.out_text, "Error:   can't write to output file\n" + kSep + "\n\n");
        EXPECT_EQ(console.err_text, kErase);
    }
}

// Speculative decoding must be invisible: same bytes, messages and counts as
// the serial decode, whatever the input and the block size.
TEST(Speculation, MatchesTheSerialDecode) {
    const Format f{1, 2, 16, kRate};
    // Six full frames and one of 77 samples, so the seek table has seven entries.
    const auto samples = make_signal(Signal::speechlike, 2, 6 * kFramelen + 77, 16);
    const auto clean = ttaencoder::encode(f, samples, {true, 99, false});

    auto damaged = clean;
    damaged.bytes[damaged.frame_offsets[2] + 9] ^= 0x04;
    // Starts from the damaged file, so the bad frame is met without a valid seek table.
    auto bad_table = damaged;
    bad_table.bytes[bad_table.seek_table_offset + 2] ^= 0x40; // frame 0's size
    auto truncated = clean;
    // Frames 0 to 3 are whole and frame 4 breaks off after 1000 bytes.
    truncated.bytes.resize(clean.frame_offsets[4] + 1000);
    auto trailing = clean;
    trailing.bytes.insert(trailing.bytes.end(), 3000, 0xA5);
    // Sizes swapped but the table's CRC made to match: positions are wrong.
    auto lying = clean;
    {
        const size_t t = lying.seek_table_offset;
        // The first two entries are exchanged and shifted by 7, but their sum stays the same.
        // Sizes 100 and 120 would become 127 and 93: frame 1 seems to start at 127 and not at 100,
        // while frame 2 is still found at 220.
        const uint32_t a = get_le32(lying.bytes, t), b = get_le32(lying.bytes, t + 4);
        put_le32(lying.bytes, t, b + 7);
        put_le32(lying.bytes, t + 4, a - 7);
        // Seven entries precede the CRC, so it covers 28 bytes and sits right behind them.
        put_le32(lying.bytes, t + 4 * 7, ttaencoder::crc32_bitwise(lying.bytes.data() + t, 4 * 7));
    }
    auto lying_damaged = lying;
    // The frame offsets are the real ones, unaffected by the altered table. Damage in frame 0
    // forces the decoder to use the false size to look for frame 1.
    lying_damaged.bytes[lying.frame_offsets[0] + 50] ^= 0x01;

    const std::pair<const char*, const std::vector<uint8_t>*> files[] = {
        {"clean", &clean.bytes},
        {"damaged", &damaged.bytes},
        {"bad table", &bad_table.bytes},
        {"truncated", &truncated.bytes},
        {"trailing", &trailing.bytes},
        {"lying table", &lying.bytes},
        {"lying and damaged", &lying_damaged.bytes},
    };
    for (auto [name, file] : files) {
        // The serial result is computed anew for each block size, so a difference can come only
        // from the speculation and not from the blocks.
        for (size_t block : {size_t{16}, size_t{4099}, size_t{30000}, ttaenc::BitReader::kBlock}) {
            ttaenc::DecodeOptions serial;
            serial.block = block;
            serial.threads = ttaenc::DecodeOptions::kSerial;
            const Decoded expected = run_decode(*file, serial);
            for (unsigned threads : {0u, 2u, 3u, 4u}) {
                // Copied from the serial options, so the block size is shared. Inline speculation
                // is switched on for the case of 0 threads only.
                ttaenc::DecodeOptions speculative = serial;
                speculative.threads = threads;
                speculative.speculate_inline = threads == 0;
                const Decoded d = run_decode(*file, speculative);
                SCOPED_TRACE(std::string(name) + " block " + std::to_string(block) + " threads " +
                             std::to_string(threads));
                EXPECT_EQ(d.result, expected.result);
                EXPECT_EQ(d.wav, expected.wav);
                EXPECT_EQ(d.out, expected.out);
                EXPECT_EQ(d.err, expected.err);
            }
        }
    }
}

// The parallel decode against the serial reference over the shapes a file
// can take: frame counts odd and even, one frame, a short last frame,
// every sample width, many channels, floating point.
TEST(Speculation, MatchesTheSerialDecodeInEveryLayout) {
    struct Case {
        const char* name;
        Format format;
        uint32_t samples;
    } cases[] = {
        {"one frame", {1, 2, 16, kRate}, kFramelen},
        {"one short frame", {1, 2, 16, kRate}, 300},
        {"two frames", {1, 2, 16, kRate}, 2 * kFramelen},
        {"three frames, short last", {1, 2, 16, kRate}, 2 * kFramelen + 1},
        {"five frames, mono 8-bit", {1, 1, 8, kRate}, 5 * kFramelen},
        {"seven frames, 24-bit", {1, 2, 24, kRate}, 6 * kFramelen + 4000},
        {"three frames, six channels", {1, 6, 16, kRate}, 3 * kFramelen - 9},
        {"four frames, eight channels 24-bit", {1, 8, 24, kRate}, 4 * kFramelen},
        {"three frames, float stereo", {3, 2, 32, kRate}, 2 * kFramelen + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The integer formats here have at most 24 bits, so the cap of 28 used in the round trips
        // is not needed.
        const auto samples = c.format.AudioFormat == 3
                                 ? make_float_signal(c.format.NumChannels, c.samples)
                                 : make_signal(Signal::speechlike, c.format.NumChannels, c.samples,
                                               c.format.BitsPerSample);
        const auto tta = ttaencoder::encode(c.format, samples);
        ttaenc::DecodeOptions serial;
        serial.threads = ttaenc::DecodeOptions::kSerial;
        const Decoded expected = run_decode(tta.bytes, serial);
        // The serial result is first checked against the samples themselves; otherwise both
        // decodes could agree on the same wrong output.
        ASSERT_EQ(expected.wav, expected_wav(c.format, samples));
        // The counts go beyond the number of frames in several cases, so some threads may find no
        // frame to work on.
        for (unsigned threads : {0u, 2u, 3u, 5u}) {
            ttaenc::DecodeOptions parallel;
            parallel.threads = threads;
            const Decoded d = run_decode(tta.bytes, parallel);
            EXPECT_EQ(d.result, expected.result) << threads;
            EXPECT_EQ(d.wav, expected.wav) << threads;
            EXPECT_EQ(d.out, expected.out) << threads;
            EXPECT_EQ(d.err, expected.err) << threads;
        }
    }
}

TEST(Speculation, SmallBlocksReadTheSameBytes) {
    // Frame CRCs and codes straddle block edges at every offset.
    const Format f{1, 1, 16, kRate};
    const auto samples = make_signal(Signal::noise, 1, 3 * kFramelen, 16);
    const auto tta = ttaencoder::encode(f, samples);
    const auto wav = expected_wav(f, samples);
    // Block sizes from 16 to 63 move the edges one byte at a time, so fields of several bytes are
    // split in different places.
    for (size_t block = 16; block < 64; ++block) {
        ttaenc::DecodeOptions o;
        o.block = block;
        o.threads = ttaenc::DecodeOptions::kSerial;
        const Decoded d = run_decode(tta.bytes, o);
        ASSERT_EQ(d.wav, wav) << block;
        // The input count must be the file size for each block size: bytes fetched in advance must
        // not be counted twice or left out.
        EXPECT_EQ(d.out, summary(static_cast<uint32_t>(wav.size()),
                                 static_cast<uint32_t>(tta.bytes.size())))
            << block;
    }
}
