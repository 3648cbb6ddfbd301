/*
 * Plays tones and songs through an output's equalizer and checks what it does to level, samples
 * and timing. Most tests go through playEqualized, which records to a WAV file and reads it back,
 * and levelChangeDb sets that recording against the decoded original. The test that changes the
 * settings during playback pulls frames from a ManualOutput instead, so that the change falls at a
 * known frame.
 */
#include "platform/audio/Equalizer.h"

#include "AudioFixtures.h"
#include "ManualOutput.h"
#include "platform/audio/FileOutput.h"
#include "platform/audio/Movie.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace quavera::test {
namespace {

using namespace std::chrono_literals;

// Frequency and volume in hundredths name the file: 60 Hz at 0.2 becomes tone60-20.wav. A sox
// failure gives an empty path.
std::string tone(int hz, double volume) {
    const std::string path = AudioFixtures::shared().dir() + "/tone" + std::to_string(hz) + "-" +
                             std::to_string(int(volume * 100)) + ".wav";
    if (runTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1.5", "sine",
                 std::to_string(hz), "vol", std::to_string(volume)}) != 0)
        return {};
    return path;
}

// The name has to be an existing preset, since the lookup result is dereferenced directly. The
// equalizer is enabled for Flat too, so the Flat tests do not simply switch it off.
EqualizerSettings preset(const char* name) {
    EqualizerSettings settings;
    settings.enabled = true;
    settings.bandsDb = findEqualizerPreset(name)->bandsDb;
    return settings;
}

// Plays a song through the file output with the equalizer set, and reads back what was heard.
Samples playEqualized(const std::string& song, const EqualizerSettings& settings,
                      const std::string& name) {
    const std::string played = AudioFixtures::shared().dir() + "/eq-" + name + ".wav";
    {
        // The scope destroys the movie first and then the output, so the recording is over before
        // the file is read back. The settings are in place before the start and cover the song
        // from its first sample.
        FileOutput output(played, Pacing::AsFastAsAsked);
        output.equalizer().setSettings(settings);
        auto movie = Movie::open(song, output);
        if (!movie)
            return {};
        movie->start();
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!movie->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
    }
    return readWav(played).samples;
}

// Mean power over all channels, relative to an amplitude of 1.0: a full-scale sine reads about -3
// dB and pure silence minus infinity.
double rmsDb(const Samples& samples, int64_t from, int64_t frames) {
    double sum = 0.0;
    const size_t c = size_t(samples.format.channels);
    for (size_t i = size_t(from) * c; i < size_t(from + frames) * c; ++i)
        sum += double(samples.data[i]) * samples.data[i];
    return 10.0 * std::log10(sum / double(frames * int64_t(c)));
}

double peak(const Samples& samples) {
    float worst = 0.0f;
    for (float s : samples.data)
        worst = std::max(worst, std::fabs(s));
    return worst;
}

// After the filters have settled, level against the unfiltered tone.
double levelChangeDb(const std::string& song, const EqualizerSettings& settings,
                     const std::string& name) {
    const Samples original = decodeAll(song);
    const Samples heard = playEqualized(song, settings, name);
    // NAN fails the comparisons in the tests, so a recording with lost or extra frames cannot pass
    // on its level alone.
    if (heard.frames() != original.frames())
        return NAN;
    // Skips the first 22050 frames, half a second at 44.1 kHz, and measures the next half second
    // at the same place in both.
    return rmsDb(heard, 22050, 22050) - rmsDb(original, 22050, 22050);
}

TEST(Equalizer, BassBoosterRaisesTheBassAndLeavesTheTreble) {
    const EqualizerSettings bass = preset("Bass Booster");
    EXPECT_GT(levelChangeDb(tone(60, 0.2), bass, "bass60"), 4.0);
    EXPECT_NEAR(levelChangeDb(tone(4000, 0.2), bass, "bass4k"), 0.0, 0.5);
}

TEST(Equalizer, FlatIsBitTransparent) {
    const std::string song = AudioFixtures::shared().file("flac");
    const Samples original = decodeAll(song);
    const Samples heard = playEqualized(song, preset("Flat"), "flat");
    ASSERT_EQ(heard.frames(), original.frames());
    EXPECT_EQ(maxDifference(heard, 0, original, 0, original.frames()), 0.0f);
}

TEST(Equalizer, PreampScalesEverything) {
    EqualizerSettings settings = preset("Flat");
    // Half the amplitude: 20 * log10(0.5) is -6.0206.
    settings.preampDb = -6.0206;
    const std::string song = AudioFixtures::shared().file("flac");
    EXPECT_NEAR(levelChangeDb(song, settings, "preamp"), -6.0206, 0.01);
}

// A loud tone in the most boosted band of each preset would exceed full scale; the headroom
// gain keeps every sample within it.
TEST(Equalizer, NoPresetClips) {
    for (const EqualizerPreset& each : equalizerPresets()) {
        SCOPED_TRACE(each.name);
        int loudest = 0;
        // Only a strictly higher band replaces the choice, so a preset with equal bands is tested
        // at band 0.
        for (int band = 1; band < kEqualizerBands; ++band) {
            if (each.bandsDb[band] > each.bandsDb[loudest])
                loudest = band;
        }
        const std::string song = tone(int(kEqualizerBandHz[loudest]), 0.95);
        const Samples heard = playEqualized(song, preset(each.name.c_str()), "clip");
        // Without this an empty recording would have a peak of 0 and pass.
        ASSERT_GT(heard.frames(), 0);
        EXPECT_LE(peak(heard), 1.0);
    }
}

TEST(Equalizer, ChangeIsHeardWithin100MillisecondsWithoutRestarting) {
    ManualOutput output;
    auto movie = Movie::open(tone(60, 0.2), output);
    ASSERT_TRUE(movie);
    movie->waitForBuffer(5s);
    movie->start();
    const Samples before = output.play(22050);
    output.equalizer().setSettings(preset("Bass Booster"));
    const Samples after = output.play(4410);
    // The time runs on across the change, which shows that the song was not started again.
    EXPECT_EQ(movie->time(), 22050 + 4410);
    // Both windows leave out their first half, so the filters must have settled 50 ms after the
    // change. A 60 Hz period is 735 frames, so the windows hold exactly 3 and 15 periods and no
    // partial one skews the level.
    EXPECT_GT(rmsDb(after, 2205, 2205) - rmsDb(before, 11025, 11025), 4.0);
}

TEST(EqualizerPresets, HaveTheNamesListenersKnow) {
    const std::vector<std::string> names = {
        "Flat",           "Acoustic",       "Bass Booster", "Bass Reducer",
        "Classical",      "Dance",          "Deep",         "Electronic",
        "Hip-Hop",        "Jazz",           "Latin",        "Loudness",
        "Lounge",         "Piano",          "Pop",          "R&B",
        "Rock",           "Small Speakers", "Spoken Word",  "Treble Booster",
        "Treble Reducer", "Vocal Booster"};
    std::vector<std::string> got;
    for (const EqualizerPreset& each : equalizerPresets())
        got.push_back(each.name);
    // Compares the order as well as the names.
    EXPECT_EQ(got, names);
    EXPECT_FALSE(findEqualizerPreset("Nonesuch"));
}

} // namespace
} // namespace quavera::test
