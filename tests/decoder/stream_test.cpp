// The streaming entry of the bundle's C ABI: whatever way a song is read
// through it, the samples are the bytes the whole-file decode writes.
#include "abi/DecoderPluginAbi.h"
#include "decoder_fixtures.h"
#include "tta_encoder.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

using namespace decoder_test;
using ttaencoder::Format;

namespace {

// TTA1 sets the frame length at 256 * rate / 245 rounded down, so 8000 Hz gives 8359. The literal
// 8359 in the tests below depends on this rate and must change with it.
constexpr uint32_t kRate = 8000; // 8359 samples per frame: small fixtures, many frames

// Looks up the C entry points of the bundle by symbol name. When dlopen fails the constructor
// returns early and the pointers keep their null defaults; a symbol that isn't found also ends up
// null.
struct Entry {
    Entry() {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test.
        // RTLD_LOCAL keeps the bundle's symbols out of global lookup, so the tests reach them
        // through dlsym on this handle.
        code = dlopen(ARDELIO_BUNDLE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!code)
            return;
        version = reinterpret_cast<quavera_decoder_abi_version_fn>(
            dlsym(code, QUAVERA_DECODER_ABI_VERSION_SYMBOL));
        create =
            reinterpret_cast<quavera_decoder_create_fn>(dlsym(code, QUAVERA_DECODER_CREATE_SYMBOL));
        destroy = reinterpret_cast<quavera_decoder_destroy_fn>(
            dlsym(code, QUAVERA_DECODER_DESTROY_SYMBOL));
        open = reinterpret_cast<quavera_decoder_stream_open_fn>(
            dlsym(code, QUAVERA_DECODER_STREAM_OPEN_SYMBOL));
        read = reinterpret_cast<quavera_decoder_stream_read_fn>(
            dlsym(code, QUAVERA_DECODER_STREAM_READ_SYMBOL));
        seek = reinterpret_cast<quavera_decoder_stream_seek_fn>(
            dlsym(code, QUAVERA_DECODER_STREAM_SEEK_SYMBOL));
        close = reinterpret_cast<quavera_decoder_stream_close_fn>(
            dlsym(code, QUAVERA_DECODER_STREAM_CLOSE_SYMBOL));
    }
    void* code = nullptr;
    quavera_decoder_abi_version_fn version = nullptr;
    quavera_decoder_create_fn create = nullptr;
    quavera_decoder_destroy_fn destroy = nullptr;
    quavera_decoder_stream_open_fn open = nullptr;
    quavera_decoder_stream_read_fn read = nullptr;
    quavera_decoder_stream_seek_fn seek = nullptr;
    quavera_decoder_stream_close_fn close = nullptr;
};

// Loads the bundle at the first call and shares it between the tests. The handle isn't closed, so
// the function pointers stay good for the rest of the process.
Entry& entry() {
    static Entry e;
    return e;
}

// A TTA file on disk, removed afterwards.
class TtaFile {
public:
    // mkstemp writes the final name into the array, so path_ is copied after the call. The
    // descriptor's offset is left at the end of the written bytes, and that is how the stream
    // receives it.
    explicit TtaFile(const std::vector<uint8_t>& bytes) {
        char tmpl[] = "/tmp/ardelio-stream-XXXXXX";
        fd_ = mkstemp(tmpl);
        path_ = tmpl;
        EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    ~TtaFile() {
        ::close(fd_);
        unlink(path_.c_str());
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    std::string path_;
};

// One open stream on a file.
class Stream {
public:
    explicit Stream(const std::vector<uint8_t>& bytes) : file_(bytes) {
        decoder_ = entry().create();
        char error[256];
        stream_ = entry().open(decoder_, file_.fd(), &format, error, sizeof error);
        why = error;
    }
    // A refused file leaves stream_ null but still has a decoder to destroy. The stream goes
    // before its decoder, and file_ closes the descriptor after this body has run, so both are
    // gone before their file is.
    ~Stream() {
        if (stream_)
            entry().close(stream_);
        entry().destroy(decoder_);
    }
    bool ok() const { return stream_ != nullptr; }
    // Bytes for one sample of each channel: 2 channels of 3 bytes give 6. The format is zeroed
    // until a successful open fills it.
    size_t frameBytes() const { return size_t{format.channels} * format.bytes_per_sample; }

    // Reads to the end in pieces of `piece` frames; `last` gets the final result.
    std::vector<uint8_t> readAll(size_t piece, long* last = nullptr) {
        std::vector<uint8_t> out;
        std::vector<uint8_t> buf(piece * frameBytes());
        long got;
        // The result counts frames, not bytes, so it is scaled before copying; a short read takes
        // just the filled front of the buffer. Zero and negative results both end the loop, and
        // `last` tells them apart.
        while ((got = entry().read(stream_, buf.data(), piece)) > 0)
            out.insert(out.end(), buf.begin(), buf.begin() + got * long(frameBytes()));
        if (last)
            *last = got;
        return out;
    }
    // Makes a single read call and doesn't retry a short one. An error is clamped to 0 frames, so
    // it looks like the end of the song here; readAll is the one that reports the difference.
    std::vector<uint8_t> readSome(size_t frames) {
        std::vector<uint8_t> buf(frames * frameBytes());
        const long got = entry().read(stream_, buf.data(), frames);
        buf.resize(size_t(std::max(got, 0L)) * frameBytes());
        return buf;
    }
    int seek(uint64_t frame) { return entry().seek(stream_, frame); }

    quavera_stream_format format{};
    std::string why;

private:
    TtaFile file_;
    quavera_decoder* decoder_ = nullptr;
    quavera_decoder_stream* stream_ = nullptr;
};

// The reference bytes: a serial decode of the whole file with the WAV header cut off. The 44 bytes
// are 12 of RIFF, 24 of format chunk and 8 of data chunk header, so a longer header would shift
// each comparison.
std::vector<uint8_t> wavData(const std::vector<uint8_t>& tta) {
    ttaenc::DecodeOptions serial;
    serial.threads = ttaenc::DecodeOptions::kSerial;
    const Decoded d = run_decode(tta, serial);
    return {d.wav.begin() + 44, d.wav.end()};
}

struct Layout {
    const char* name;
    Format format;
    uint32_t samples;
};

// The lengths differ in how the last TTA frame ends: mono8 fills it exactly, stereo24 leaves a
// single sample in it, and the others fill it partly. All exceed 8359 samples, which the fixed
// seek targets need. In the format, 1 is integer PCM and 3 is float.
const Layout kLayouts[] = {
    {"stereo16", {1, 2, 16, kRate}, 5 * 8359 + 123},
    {"mono8", {1, 1, 8, kRate}, 3 * 8359},
    {"stereo24", {1, 2, 24, kRate}, 2 * 8359 + 1},
    {"float_stereo", {3, 2, 32, kRate}, 3 * 8359 + 77},
    {"six_channels", {1, 6, 16, kRate}, 8359 + 400},
};

// GoogleTest finds this by argument type and uses it in failure messages; without it a Layout
// would print as raw bytes.
void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

std::vector<uint8_t> encodeLayout(const Layout& l) {
    const auto samples = l.format.AudioFormat == 3
                             ? make_float_signal(l.format.NumChannels, l.samples)
                             : make_signal(Signal::speechlike, l.format.NumChannels, l.samples,
                                           l.format.BitsPerSample);
    // The 77 is tied to RefusedFilesGiveAReasonAndNoStream, which finds the TTA header at byte 77
    // + 10 of these files.
    return ttaencoder::encode(l.format, samples, {true, 77, false}).bytes;
}

class StreamLayouts : public ::testing::TestWithParam<Layout> {};

} // namespace

TEST(StreamEntry, TheBundleIsVersionTwoWithBothEntries) {
    // Entry returns right after a failed dlopen, so dlerror still holds that failure's text. The
    // calls below go through pointers that would be null.
    ASSERT_NE(entry().code, nullptr) << dlerror();
    EXPECT_EQ(entry().version(), QUAVERA_DECODER_ABI_VERSION);
    // The literal pins the header's constant, so raising the ABI version needs a deliberate change
    // here as well.
    EXPECT_EQ(QUAVERA_DECODER_ABI_VERSION, 2);
    EXPECT_NE(dlsym(entry().code, QUAVERA_DECODER_DECODE_SYMBOL), nullptr);
    EXPECT_NE(entry().open, nullptr);
    EXPECT_NE(entry().read, nullptr);
    EXPECT_NE(entry().seek, nullptr);
    EXPECT_NE(entry().close, nullptr);
}

TEST_P(StreamLayouts, WholeAndOddReadsEqualTheWavData) {
    const Layout& l = GetParam();
    const auto tta = encodeLayout(l);
    const auto expected = wavData(tta);
    // 65536 asks for more than the longest layout (41918 samples) at once, 1 is the smallest step,
    // 997 drifts against the frame edges, 8359 matches a TTA frame, and 8360 crosses an edge by
    // one sample.
    for (size_t piece : {size_t{1} << 16, size_t{1}, size_t{997}, size_t{8359}, size_t{8360}}) {
        Stream s(tta);
        ASSERT_TRUE(s.ok()) << s.why;
        EXPECT_EQ(s.format.sample_rate, l.format.SampleRate);
        EXPECT_EQ(s.format.channels, l.format.NumChannels);
        EXPECT_EQ(s.format.bits_per_sample, l.format.BitsPerSample);
        EXPECT_EQ(s.format.is_float, l.format.AudioFormat == 3 ? 1u : 0u);
        EXPECT_EQ(s.format.total_frames, l.samples);
        long last = 1;
        EXPECT_EQ(s.readAll(piece, &last), expected) << "pieces of " << piece;
        EXPECT_EQ(last, 0);
    }
}

TEST_P(StreamLayouts, SeeksLandOnTheExactSample) {
    const Layout& l = GetParam();
    const auto tta = encodeLayout(l);
    const auto expected = wavData(tta);
    Stream s(tta);
    ASSERT_TRUE(s.ok()) << s.why;
    const size_t unit = s.frameBytes();
    std::mt19937 random(7);
    // The start, both sides of the first frame edge, the last sample, and the end itself, where a
    // seek succeeds and the read gives nothing. The fixed seed repeats the same random targets on
    // each run.
    std::vector<uint64_t> targets{0, 8358, 8359, l.samples - 1, l.samples};
    for (int i = 0; i < 12; ++i)
        targets.push_back(std::uniform_int_distribution<uint64_t>(0, l.samples)(random));
    for (uint64_t target : targets) {
        ASSERT_EQ(s.seek(target), 0) << target;
        // Less than 1500 is due near the end: a target of samples - 1 leaves 1 and a target of
        // samples leaves 0. From 8358 the read takes one sample of the first frame and goes on
        // into the second.
        const size_t want = std::min<size_t>(1500, l.samples - target);
        const auto got = s.readSome(1500);
        const auto from = expected.begin() + long(target * unit);
        EXPECT_EQ(got, std::vector<uint8_t>(from, from + long(want * unit))) << target;
    }
    EXPECT_EQ(s.seek(uint64_t{l.samples} + 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Decoder, StreamLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamEntry, TwoStreamsOpenAtOnceKeepTheirOwnState) {
    const auto a = encodeLayout(kLayouts[0]);
    const auto b = encodeLayout(kLayouts[3]);
    Stream first(a), second(b);
    ASSERT_TRUE(first.ok() && second.ok());
    std::vector<uint8_t> gotA, gotB;
    // The songs have 41918 and 25154 samples, so with full reads the first runs out after 14
    // pieces and the second after 15. The finished stream is read again meanwhile and has to stay
    // empty.
    for (;;) {
        const auto pieceA = first.readSome(3001);
        const auto pieceB = second.readSome(1777);
        if (pieceA.empty() && pieceB.empty())
            break;
        gotA.insert(gotA.end(), pieceA.begin(), pieceA.end());
        gotB.insert(gotB.end(), pieceB.begin(), pieceB.end());
    }
    EXPECT_EQ(gotA, wavData(a));
    EXPECT_EQ(gotB, wavData(b));
}

TEST(StreamEntry, DamagedFramesGiveWhatTheWholeDecodeGives) {
    const Format f{1, 2, 16, kRate};
    const auto samples = make_signal(Signal::speechlike, 2, 4 * 8359, 16);
    const auto clean = ttaencoder::encode(f, samples);
    auto damaged = clean;
    // Flips one bit inside the second frame's data. bad_table is copied from this, so it carries
    // both kinds of damage.
    damaged.bytes[damaged.frame_offsets[1] + 100] ^= 0x10;
    auto bad_table = damaged;
    // Four frames take four 4-byte entries, so the table's CRC begins at byte 16.
    bad_table.bytes[bad_table.seek_table_offset + 16] ^= 0x01; // the table's own CRC
    auto cut = clean;
    cut.bytes.resize(clean.frame_offsets[2] + 500);

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        long last; // what the read after the last samples says
    };
    // With a good table the reading gets past the bad frame to a normal end, 0. With the table
    // damaged or the file cut, the samples still match the whole decode but the final read gives
    // -1.
    const Case cases[] = {
        {"frame wiped, table good", &damaged.bytes, 0},
        {"frame damaged, table damaged", &bad_table.bytes, -1},
        {"cut inside a frame", &cut.bytes, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s(*c.bytes);
        // Damage to the frames or the table doesn't refuse the file at open; it shows in the
        // reads.
        ASSERT_TRUE(s.ok()) << s.why;
        long last = 1;
        EXPECT_EQ(s.readAll(1000, &last), wavData(*c.bytes));
        EXPECT_EQ(last, c.last);
    }
}

// A download stopped inside a frame keeps the whole song's header: the stream
// states the samples it gives (the cut frame as silence), not the header's count.
TEST(StreamEntry, ACutFileStatesTheSamplesItHolds) {
    const Format f{1, 2, 16, kRate};
    const auto clean = ttaencoder::encode(f, make_signal(Signal::speechlike, 2, 4 * 8359, 16));
    auto cut = clean;
    cut.bytes.resize(clean.frame_offsets[2] + 500);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        uint64_t frames;
    };
    // The cut leaves two whole frames and 500 bytes of the third, which still counts in full: 3 *
    // 8359 = 25077 frames.
    const Case cases[] = {
        {"whole", &clean.bytes, 4 * 8359},
        {"cut inside the third frame", &cut.bytes, 3 * 8359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s(*c.bytes);
        ASSERT_TRUE(s.ok()) << s.why;
        EXPECT_EQ(s.format.total_frames, c.frames);
        EXPECT_EQ(s.readAll(1000).size(), c.frames * s.frameBytes());
    }
}

TEST(StreamEntry, RefusedFilesGiveAReasonAndNoStream) {
    const auto good = encodeLayout(kLayouts[0]);
    auto bad_crc = good;
    // The TTA1 header starts at byte 87 and its CRC fills header bytes 18 to 21, so this spoils
    // the stored checksum and leaves the fields intact.
    bad_crc[77 + 10 + 20] ^= 0x01;
    auto bad_id = good;
    bad_id[77 + 10] = 'X';
    const std::vector<uint8_t> tiny{'T', 'T', 'A'};
    const std::vector<uint8_t> empty;
    for (const std::vector<uint8_t>* bytes :
         std::initializer_list<const std::vector<uint8_t>*>{&bad_crc, &bad_id, &tiny, &empty}) {
        Stream s(*bytes);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.why.empty());
    }
    // Stream always has a real file behind it, so the bad descriptor goes to the entry directly.
    // The decoder is still ours to destroy after the failed open.
    quavera_stream_format format{};
    char error[64];
    quavera_decoder* decoder = entry().create();
    EXPECT_EQ(entry().open(decoder, -1, &format, error, sizeof error), nullptr);
    EXPECT_NE(std::string(error), "");
    entry().destroy(decoder);
}
