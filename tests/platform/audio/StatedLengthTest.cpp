// Lengths a header states that the file cannot hold are measured, not believed.
#include "platform/audio/StatedLength.h"

#include "AudioFixtures.h"
#include "FalseLengths.h"
#include "platform/audio/MediaFileReader.h"

#include <gtest/gtest.h>

namespace quavera::test {
namespace {

// One row of the table: a stated length and a file size, with the stream's shape, and whether the
// two can belong together.
struct FitCase {
    const char* name;
    int64_t lengthMs;
    uint64_t fileBytes;
    StreamShape shape;
    bool fits;
};

constexpr StreamShape kMp3{CodecFamily::Mpeg, 44100, 2, 0};
constexpr StreamShape kMpeg2{CodecFamily::Mpeg, 22050, 1, 0};
constexpr StreamShape kAudiobook{CodecFamily::Aac, 22050, 1, 0};
constexpr StreamShape kCd{CodecFamily::Pcm, 44100, 2, 16};

// The sizes follow from bit rates. 480,000 bytes over 30 s are 128 kbit/s, 240,000 over 60 s are
// 32 and 60,000 over 60 s are 8, while 4096 bytes over 1887 s leave about 17 bits a second. PCM is
// exact: 2 s of 44100 x 2 channels x 2 bytes are 352,800 bytes after a 44-byte header, so half of
// that does not fit. FLAC and Opus may shrink silence to almost nothing, and without a sample rate
// the length is accepted.
const FitCase kFits[] = {
    {"Mp3At128kFits", 30000, 480'000, kMp3, true},
    {"Mp3AtTheLowestMpeg1RateFits", 60000, 240'000, kMp3, true},
    {"FourKilobyteMp3Of31Minutes", 1'887'000, 4096, kMp3, false},
    {"Mpeg2AtItsLowestRateFits", 60000, 60'000, kMpeg2, true},
    {"EightyKilobyteAudiobookOf2817Minutes", 2817 * 60'000LL, 80 * 1024, kAudiobook, false},
    {"SilentFlacFits", 600'000, 8'000, {CodecFamily::Flac, 44100, 2, 0}, true},
    {"OpusSilenceFits", 600'000, 6'000, {CodecFamily::Opus, 48000, 2, 0}, true},
    {"WholeWavFits", 2000, 44 + 352'800, kCd, true},
    {"WavCutInHalf", 2000, 44 + 176'400, kCd, false},
    {"NoSampleRateTellsNothing", 2817 * 60'000LL, 10, {CodecFamily::Other, 0, 0, 0}, true},
};

class StatedLengthFits : public testing::TestWithParam<FitCase> {};

TEST_P(StatedLengthFits, OnlyWhereTheFormatAllowsIt) {
    const FitCase& c = GetParam();
    EXPECT_EQ(lengthFitsFile(c.lengthMs, c.fileBytes, c.shape), c.fits);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, StatedLengthFits, testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

int64_t heldFrames(const std::string& path) {
    return decodeAll(path).frames();
}

class FalseLengthFiles : public testing::TestWithParam<const char*> {};

// Within 50 ms of what a decode yields: MP3's encoder delay and padding are still taken off,
// though a cut file has lost its padding.
TEST_P(FalseLengthFiles, DurationIsWhatTheFileHolds) {
    const FalseLength& file = falseLength(GetParam());
    ASSERT_FALSE(file.path.empty()) << "could not make the fixture";
    const auto reader = MediaFileReader::open(file.path);
    ASSERT_TRUE(reader);
    const int rate = reader->sourceFormat().sampleRate;
    const int64_t held = heldFrames(file.path);
    // Guards the fixture itself: the header must state more than twice what the file holds. 88200
    // frames at 44.1 kHz are 2000 ms, so it has to claim over 4000.
    EXPECT_LT(held * 1000 / rate * 2, file.statedMs) << "the header does not lie";
    // A twentieth of the rate is 50 ms, 2205 frames at 44.1 kHz.
    EXPECT_NEAR(reader->totalFrames(), held, rate / 20);
}

INSTANTIATE_TEST_SUITE_P(Files, FalseLengthFiles,
                         testing::Values(kTooSmallForTheirLength[0], kTooSmallForTheirLength[1],
                                         kTooSmallForTheirLength[2], kCutAfterItsSampleTable),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace quavera::test
