/*
 * Follows loudness correction from tag text to audible samples. The first tests parse ReplayGain,
 * R128 and Sound Check values into decibels and linear peaks. The LoudnessFactor cases then turn
 * tags and settings into one linear factor, and the last test gives such a factor to a Movie,
 * plays it into a WAV file and compares that with the plain decode.
 */
#include "platform/audio/Loudness.h"

#include "AudioFixtures.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/Movie.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

struct GainText {
    const char* name;
    const char* text;
    // Empty means that the text must be refused.
    std::optional<double> db;
};

class ReplayGainText : public testing::TestWithParam<GainText> {};

TEST_P(ReplayGainText, ParsesToDecibels) {
    const auto parsed = parseReplayGainDb(GetParam().text);
    // Compared first, so that both optionals are known to hold a value before they are
    // dereferenced below.
    ASSERT_EQ(parsed.has_value(), GetParam().db.has_value());
    if (parsed) {
        EXPECT_DOUBLE_EQ(*parsed, *GetParam().db);
    }
}

// The unit may be missing or in lower case, and surrounding white space is ignored, but another
// unit, or a number as far out as -400, makes the whole text invalid.
INSTANTIATE_TEST_SUITE_P(
    Loudness, ReplayGainText,
    testing::Values(GainText{"Negative", "-6.02 dB", -6.02}, GainText{"Positive", "+1.50 dB", 1.5},
                    GainText{"NoUnit", "-3.2", -3.2}, GainText{"Padded", "  -0.5 dB \n", -0.5},
                    GainText{"LowerCaseUnit", "2 db", 2.0}, GainText{"Empty", "", std::nullopt},
                    GainText{"Words", "loud", std::nullopt},
                    GainText{"OtherUnit", "-6 LU", std::nullopt},
                    GainText{"Absurd", "-400 dB", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loudness, PeaksAreLinearAmplitudes) {
    EXPECT_DOUBLE_EQ(*parseReplayGainPeak("0.988"), 0.988);
    // A peak above full scale is valid and must not be cut to 1.0.
    EXPECT_DOUBLE_EQ(*parseReplayGainPeak("1.052300"), 1.0523);
    EXPECT_FALSE(parseReplayGainPeak("-0.5"));
    EXPECT_FALSE(parseReplayGainPeak("0.9 dB"));
    EXPECT_FALSE(parseReplayGainPeak(""));
}

TEST(Loudness, OpusR128GainsAreQ78AgainstTheLouderReplayGainReference) {
    // The stored integer counts 1/256 dB, and 5 dB are added for the change of reference: 384 /
    // 256 + 5 = 6.5. A fraction is refused, and so is 40000, which does not fit in a signed 16-bit
    // value.
    EXPECT_DOUBLE_EQ(*parseR128GainDb("0"), 5.0);
    EXPECT_DOUBLE_EQ(*parseR128GainDb("-2560"), -5.0); // -10 dB against -23 LUFS
    EXPECT_DOUBLE_EQ(*parseR128GainDb("384"), 6.5);
    EXPECT_FALSE(parseR128GainDb("1.5"));
    EXPECT_FALSE(parseR128GainDb("40000"));
}

TEST(Loudness, SoundCheckReadsAdjustmentAndPeakFromTheHexWords) {
    // 2000/1000 of the reference power: 3 dB quieter; peak 0x7FFF of 0x8000.
    const auto check = parseSoundCheck(
        " 000007D0 000003E8 00001388 00000F00 00024CA8 00024CA8 00007FFF 00004000 00024CA8 "
        "00024CA8");
    ASSERT_TRUE(check);
    // 0x7D0 is 2000 and 0x3E8 is 1000, so the gain is -10 * log10(2000 / 1000) = -3.0103 dB. It is
    // a ratio of powers, hence 10 and not 20.
    EXPECT_NEAR(check->gainDb, -3.0103, 1e-4);
    ASSERT_TRUE(check->peak);
    EXPECT_NEAR(*check->peak, 32767.0 / 32768.0, 1e-9);
    // Too few words are refused, and so is a word that is not hexadecimal even when the count is
    // right.
    EXPECT_FALSE(parseSoundCheck("000007D0 000003E8"));
    EXPECT_FALSE(parseSoundCheck("zz 000003E8 0 0 0 0 0 0 0 0"));
}

struct FactorCase {
    const char* name;
    LoudnessTags tags;
    LoudnessSettings settings;
    double expected;
};

class LoudnessFactor : public testing::TestWithParam<FactorCase> {};

TEST_P(LoudnessFactor, ChoosesGainAndHoldsItUnderThePeak) {
    EXPECT_NEAR(loudnessFactor(GetParam().tags, GetParam().settings), GetParam().expected, 1e-6);
}

// Track gain and peak come first, then album gain and peak. The two gains differ, so the expected
// factor shows which pair was used: -6 dB gives 0.501187 and -3 dB gives 0.707946.
const LoudnessTags kBoth{-6.0, 0.5, -3.0, 0.8};
const LoudnessSettings kTrack{LoudnessMode::Track, 0.0, 0.0};
const LoudnessSettings kAlbum{LoudnessMode::Album, 0.0, 0.0};

// The factor is 10^(dB / 20), capped at 1 / peak. PreampHeldByThePeak asks for -6 + 18 = 12 dB, a
// factor of 3.98, but a peak of 0.5 allows only 2. With no tags the fallback gain applies by
// itself: in the last case the preamp of 6 dB is not added, or the result would be 1.
INSTANTIATE_TEST_SUITE_P(
    Loudness, LoudnessFactor,
    testing::Values(
        FactorCase{"Off", kBoth, {LoudnessMode::Off, 6.0, -3.0}, 1.0},
        FactorCase{"Track", kBoth, kTrack, 0.501187}, FactorCase{"Album", kBoth, kAlbum, 0.707946},
        FactorCase{"AlbumFallsBackToTrack", {-6.0, 0.5, {}, {}}, kAlbum, 0.501187},
        FactorCase{"TrackFallsBackToAlbum", {{}, {}, -3.0, 0.8}, kTrack, 0.707946},
        FactorCase{"PreampAdds", kBoth, {LoudnessMode::Track, 6.0, 0.0}, 1.0},
        FactorCase{"PeakHoldsTheGain", {6.0, 0.9, {}, {}}, kTrack, 1.0 / 0.9},
        FactorCase{"PreampHeldByThePeak", kBoth, {LoudnessMode::Track, 18.0, 0.0}, 2.0},
        FactorCase{"UntaggedUnchanged", {}, kTrack, 1.0},
        FactorCase{"UntaggedTakesTheFallback", {}, {LoudnessMode::Track, 6.0, -6.0}, 0.501187}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovieGain, ReplayGainOfMinusSixDecibelsHalvesTheSamples) {
    const std::string song = AudioFixtures::shared().file("flac");
    const std::string played = AudioFixtures::shared().dir() + "/gain.wav";
    {
        // The inner block destroys the movie first and the output after it, both before the file
        // is read back.
        FileOutput output(played, Pacing::AsFastAsAsked);
        auto movie = Movie::open(song, output);
        ASSERT_TRUE(movie);
        LoudnessTags tags;
        tags.trackGainDb = parseReplayGainDb("-6.02 dB");
        // No peak is set, so nothing caps the factor, and the default settings have to apply the
        // track gain.
        movie->setGain(float(loudnessFactor(tags, {})));
        movie->start();
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!movie->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(movie->isDone());
    }
    const Samples original = decodeAll(song);
    const WavFile wav = readWav(played);
    ASSERT_TRUE(wav.valid);
    // Equal lengths also keep the index into the played samples in range in the loop below.
    ASSERT_EQ(wav.samples.frames(), original.frames());
    float worst = 0.0f;
    for (size_t i = 0; i < original.data.size(); ++i)
        worst = std::max(worst, std::fabs(wav.samples.data[i] - original.data[i] * 0.5f));
    // -6.02 dB is a factor of about 0.500035, not exactly one half, so full-scale samples may
    // differ by about 0.000035.
    EXPECT_LT(worst, 1e-4f);
}

} // namespace
} // namespace quavera::test
