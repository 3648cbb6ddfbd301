/*
 * Checks decoding from the file to the float samples, using the encoded fixtures. A straight
 * decode of each file serves as the reference for its duration and for seeking, and the source WAV
 * as the reference for sample values and alignment. Further tests cover files that must be
 * refused, text tags, and the LAME info frame that tells how much of an MP3 to trim.
 */
#include "platform/audio/MediaFileReader.h"

#include "AudioFixtures.h"
#include "platform/audio/LameTag.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace quavera::test {
namespace {

struct FormatCase {
    const char* name;
    const char* kind;
    int64_t frames; // a straight decode's length; -1: whatever the decoder yields
};

// MP3 without its info frame keeps the encoder delay and padding: nothing says how long
// they are, so its length is what the decoder produces.
const FormatCase kFormats[] = {
    {"Wav", "wav", AudioFixtures::kSourceFrames},
    {"Aiff", "aiff", AudioFixtures::kSourceFrames},
    {"Flac", "flac", AudioFixtures::kSourceFrames},
    {"Alac", "alac.m4a", AudioFixtures::kSourceFrames},
    {"Mp3WithInfoFrame", "mp3", AudioFixtures::kSourceFrames},
    {"Mp3Bare", "mp3-bare", -1},
    {"Aac", "aac.m4a", AudioFixtures::kSourceFrames},
};

std::string fixture(const char* kind) {
    const std::string path = AudioFixtures::shared().file(kind);
    // ADD_FAILURE records the failure without returning, since the fatal ASSERT macros cannot be
    // used in a function that returns a value. The caller goes on with an empty path.
    if (path.empty())
        ADD_FAILURE() << "could not encode the fixture " << kind;
    return path;
}

class MediaFileReaderFormats : public testing::TestWithParam<FormatCase> {
protected:
    std::string path() { return fixture(GetParam().kind); }
};

TEST_P(MediaFileReaderFormats, DurationIsTheLengthOfAStraightDecode) {
    const std::string file = path();
    auto reader = MediaFileReader::open(file);
    ASSERT_TRUE(reader);
    const Samples all = decodeAll(file);
    // The length the reader announces on opening must agree with what decoding really yields, also
    // for the bare MP3, where no fixed number is expected.
    EXPECT_EQ(reader->totalFrames(), all.frames());
    if (GetParam().frames >= 0) {
        EXPECT_EQ(all.frames(), GetParam().frames);
    }
    EXPECT_EQ(reader->sourceFormat(), (AudioFormat{44100, 2}));
}

TEST_P(MediaFileReaderFormats, SeekingMatchesAStraightDecode) {
    const std::string file = path();
    const Samples all = decodeAll(file);
    // One reader serves all the targets, so state left over from an earlier seek or from the end
    // of the stream would show up in a later comparison.
    auto reader = MediaFileReader::open(file);
    ASSERT_TRUE(reader);
    const int64_t total = reader->totalFrames();
    // Frame edges of MP3 (1152) and AAC (1024), the very start and the very end, and
    // backward moves after forward ones.
    for (int64_t target : {int64_t(44100), int64_t(0), int64_t(1), int64_t(1151), int64_t(1152),
                           int64_t(1024), int64_t(30000), total - 700, int64_t(5000), total - 1}) {
        SCOPED_TRACE("target " + std::to_string(target));
        reader->seek(target);
        Samples got{reader->outputFormat(), {}};
        // decodeNext() appends to the vector, so the loop collects blocks until at least 4096
        // frames are there or the stream ends.
        while (got.frames() < 4096 && reader->decodeNext(got.data)) {
        }
        // Close to the end fewer frames remain: the target total - 700 can give only 700 and total
        // - 1 only one.
        const int64_t expected = std::min<int64_t>(4096, total - target);
        // Holds only if no more frames came than lie between the target and the end. The next
        // check sets the lower bound.
        ASSERT_EQ(got.frames(), std::min<int64_t>(total - target, got.frames()));
        ASSERT_GE(got.frames(), expected);
        // The tolerance is zero even for the lossy formats: the first frame after a seek must
        // already equal the straight decode, with no trace of a decoder that started cold.
        EXPECT_EQ(maxDifference(got, 0, all, target, expected), 0.0f);
    }
}

TEST_P(MediaFileReaderFormats, SeekingToTheEndEndsTheStream) {
    auto reader = MediaFileReader::open(path());
    ASSERT_TRUE(reader);
    // A target beyond the end is allowed and behaves like the end itself: no frames and no samples
    // appended.
    reader->seek(reader->totalFrames() + 10);
    std::vector<float> out;
    EXPECT_FALSE(reader->decodeNext(out));
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(Audio, MediaFileReaderFormats, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecoderSamples, LosslessFilesDecodeToTheSourceSamples) {
    const Samples source = readWav(AudioFixtures::shared().source()).samples;
    for (const char* kind : {"wav", "aiff", "flac", "alac.m4a"}) {
        SCOPED_TRACE(kind);
        const Samples decoded = decodeAll(fixture(kind));
        ASSERT_EQ(decoded.frames(), source.frames());
        // Exact equality holds only if the integer samples of each format are scaled to float in
        // the same way.
        EXPECT_EQ(maxDifference(decoded, 0, source, 0, source.frames()), 0.0f);
    }
}

TEST(DecoderSamples, LossyFilesLineUpWithTheSource) {
    // Encoder delays (576 + 529 for MP3, 1024 for AAC) would show as a lag.
    const Samples source = readWav(AudioFixtures::shared().source()).samples;
    for (const char* kind : {"mp3", "aac.m4a"}) {
        SCOPED_TRACE(kind);
        const Samples decoded = decodeAll(fixture(kind));
        int bestLag = 0;
        double best = INFINITY;
        // The range of 1200 frames either way is wider than both delays, so an untrimmed MP3 delay
        // of 1105 would be found as the best lag and not be missed. Each comparison covers 8820
        // frames, 0.2 s at 44100 Hz, from the middle of the sound.
        for (int lag = -1200; lag <= 1200; ++lag) {
            const double rms = rmsDifference(decoded, 22050 + lag, source, 22050, 8820);
            if (rms < best) {
                best = rms;
                bestLag = lag;
            }
        }
        EXPECT_EQ(bestLag, 0);
    }
}

TEST(DecoderOpen, RefusesWhatIsNotSound) {
    const std::string dir = AudioFixtures::shared().dir();
    // The name ends in .mp3 although the content is plain text, so the extension alone must not
    // get a file accepted.
    const std::string text = dir + "/notes.mp3";
    FILE* file = std::fopen(text.c_str(), "w");
    std::fputs("these are not the samples you are looking for\n", file);
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(MediaFileReader::open(text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(MediaFileReader::open(dir + "/missing.flac"));
    // A directory exists and has a path, but it is no sound file either.
    EXPECT_FALSE(MediaFileReader::open(dir));
}

TEST(DecoderOpen, RefusesTta) {
    // A TTA1 header (format 1, 2 channels, 16 bits, 44100 Hz, 44100 samples, CRC) followed
    // by zeros: enough for FFmpeg to recognise the format, which must go to Ardelio instead.
    const std::string path = AudioFixtures::shared().dir() + "/song.tta";
    // The fields are little-endian: 0x44, 0xac is 0xAC44, or 44100. The header takes 22 bytes, and
    // the last four are the CRC, left at zero.
    std::vector<uint8_t> bytes = {'T',  'T', 'A', '1',  1,    0, 2, 0, 16, 0, 0x44,
                                  0xac, 0,   0,   0x44, 0xac, 0, 0, 0, 0,  0, 0};
    bytes.resize(4096, 0);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    EXPECT_FALSE(MediaFileReader::open(path));
}

TEST(DecoderTags, ReadsTitleArtistAlbum) {
    for (const char* kind : {"tagged.mp3", "tagged.m4a"}) {
        SCOPED_TRACE(kind);
        auto reader = MediaFileReader::open(AudioFixtures::shared().file(kind));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->metadata("title"), "Sweep Title");
        EXPECT_EQ(reader->metadata("artist"), "Sweep Artist");
        EXPECT_EQ(reader->metadata("album"), "Sweep Album");
        // A tag that the file lacks reads as an empty string, not as an error.
        EXPECT_EQ(reader->metadata("composer"), "");
    }
}

TEST(LameTag, ReadsDelayAndPaddingOfTheInfoFrame) {
    const auto gap = readLameGapless(AudioFixtures::shared().file("mp3"));
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->samplesPerFrame, 1152);
    EXPECT_EQ(gap->delay, 576);
    // Encoded frames times 1152, less delay and padding, give the source length. For instance, 78
    // frames hold 89856 samples, and a delay of 576 with a padding of 1080 leaves 88200.
    EXPECT_EQ(gap->frames * 1152 - gap->delay - gap->padding, AudioFixtures::kSourceFrames);
    EXPECT_FALSE(readLameGapless(AudioFixtures::shared().file("mp3-bare")));
}

TEST(LameTag, IgnoresTruncatedOrForeignData) {
    // The ID3 header announces a tag of 100 bytes, but the data ends right after the header, so
    // skipping the tag would lead past the buffer.
    const uint8_t id3Only[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 100};
    EXPECT_FALSE(parseLameGapless(id3Only, sizeof id3Only));
    // A valid MPEG frame header with nothing behind it: the parser must check the size before it
    // looks for the info frame.
    const uint8_t frameHeaderOnly[] = {0xff, 0xfb, 0x90, 0x64};
    EXPECT_FALSE(parseLameGapless(frameHeaderOnly, sizeof frameHeaderOnly));
    EXPECT_FALSE(parseLameGapless(nullptr, 0));
}

} // namespace
} // namespace quavera::test
