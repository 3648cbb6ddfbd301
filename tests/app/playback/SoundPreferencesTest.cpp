// Sound preferences survive a restart: written to one settings file, read back from another
// settings object over the same file.
#include "app/playback/SoundPreferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavera::test {

namespace {

// Each test gets a fixture of its own, and with it an empty folder, so no value saved by one test
// can reach another.
class SoundPreferences : public ::testing::Test {
protected:
    // QSettings can be neither copied nor moved; returning the temporary directly works because
    // C++17 builds it in the caller's place. Returning a named local instead would not compile.
    QSettings settings() const {
        return QSettings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    }
    QTemporaryDir dir;
};

TEST_F(SoundPreferences, DefaultsAreTrackGainAndTheEqualizerOffAndFlat) {
    // Nothing has been written to prefs.ini yet, so the values checked here are the ones the
    // loaders fall back on when a key is absent.
    const LoudnessSettings loudness = loadLoudnessSettings(settings());
    EXPECT_EQ(loudness.mode, LoudnessMode::Track);
    EXPECT_EQ(loudness.preampDb, 0.0);
    EXPECT_EQ(loudness.fallbackGainDb, 0.0);
    EXPECT_EQ(loadEqualizerSettings(settings()), EqualizerSettings{});
}

TEST_F(SoundPreferences, LoudnessAndEqualizerAreKeptAcrossRestarts) {
    const LoudnessSettings loudness{LoudnessMode::Album, 3.5, -4.0};
    EqualizerSettings equalizer;
    equalizer.enabled = true;
    equalizer.preampDb = -2.0;
    // The bands differ at both ends, so a list read back reversed or shifted would not compare
    // equal.
    equalizer.bandsDb = {6, 5, 4, 0, 0, 0, 0, 1, 2, 3};
    {
        // The inner scope destroys the writing object before anything is read; its destructor
        // flushes pending changes to the file.
        QSettings written = settings();
        saveLoudnessSettings(written, loudness);
        saveEqualizerSettings(written, equalizer);
    }
    const LoudnessSettings read = loadLoudnessSettings(settings());
    EXPECT_EQ(read.mode, LoudnessMode::Album);
    EXPECT_EQ(read.preampDb, 3.5);
    EXPECT_EQ(read.fallbackGainDb, -4.0);
    EXPECT_EQ(loadEqualizerSettings(settings()), equalizer);
}

TEST_F(SoundPreferences, CrossfadeIsOffByDefaultKeptAcrossRestartsAndHeldToItsRange) {
    EXPECT_EQ(loadCrossfadeSettings(settings()), CrossfadeSettings{});
    EXPECT_TRUE(CrossfadeSettings{}.keepAlbumsWhole);
    const CrossfadeSettings chosen{5, false, true};
    {
        QSettings written = settings();
        saveCrossfadeSettings(written, chosen);
    }
    EXPECT_EQ(loadCrossfadeSettings(settings()), chosen);
    {
        QSettings written = settings();
        // Writes 40 straight to the key, past saveCrossfadeSettings, so the limit has to be
        // applied on loading.
        written.setValue(QStringLiteral("Sound/CrossfadeSeconds"), 40);
    }
    EXPECT_EQ(loadCrossfadeSettings(settings()).seconds, CrossfadeSettings::maxSeconds);
}

TEST_F(SoundPreferences, UserPresetsAreSavedAndASecondSaveUnderTheSameNameReplaces) {
    {
        QSettings written = settings();
        saveUserEqualizerPreset(written, {"Car", {3, 3, 2, 0, 0, 0, 0, 0, 1, 1}});
        saveUserEqualizerPreset(written, {"Night", {-3, -2, 0, 0, 0, 0, 0, 0, -1, -2}});
        // The third save reuses "Car" with a first band of 4 instead of 3. It must replace the
        // entry in place: two presets remain, Car still ahead of Night.
        saveUserEqualizerPreset(written, {"Car", {4, 4, 2, 0, 0, 0, 0, 0, 1, 1}});
    }
    QSettings read = settings();
    const auto presets = loadUserEqualizerPresets(read);
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "Car");
    EXPECT_EQ(presets[0].bandsDb[0], 4.0);
    EXPECT_EQ(presets[1].name, "Night");
    EXPECT_EQ(presets[1].bandsDb[9], -2.0);
}

TEST_F(SoundPreferences, ValuesBeyondTheSlidersAreHeldAtTheirEnds) {
    {
        QSettings written = settings();
        written.setValue(QStringLiteral("Equalizer/PreampDb"), 40.0);
        // The bands are stored as one list of strings. The outer two lie beyond the range on
        // either side, so 99 has to load as kEqualizerMaxDb and -99 as its negative.
        written.setValue(QStringLiteral("Equalizer/BandsDb"),
                         QStringList{"99", "0", "0", "0", "0", "0", "0", "0", "0", "-99"});
    }
    const EqualizerSettings read = loadEqualizerSettings(settings());
    EXPECT_EQ(read.preampDb, kEqualizerMaxDb);
    EXPECT_EQ(read.bandsDb[0], kEqualizerMaxDb);
    EXPECT_EQ(read.bandsDb[9], -kEqualizerMaxDb);
}

} // namespace

} // namespace quavera::test
