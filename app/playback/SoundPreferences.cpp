/*
 * Maps the sound settings structs to QSettings keys and back. Loading supplies a default for each
 * missing key and limits the numbers to their ranges, while saving writes the values as they are
 * given. Equalizer bands travel as a list of texts, shared by the current equalizer and the user's
 * presets. Presets live in a QSettings array that is read and rewritten whole to change one of
 * them.
 */
#include "app/playback/SoundPreferences.h"

#include <QStringList>
#include <algorithm>

namespace quavera {

namespace {

const QString kLoudnessMode = QStringLiteral("Sound/ReplayGainMode");
const QString kLoudnessPreamp = QStringLiteral("Sound/ReplayGainPreampDb");
const QString kLoudnessFallback = QStringLiteral("Sound/ReplayGainFallbackDb");
const QString kCrossfadeSeconds = QStringLiteral("Sound/CrossfadeSeconds");
const QString kCrossfadeKeepsAlbums = QStringLiteral("Sound/CrossfadeKeepsAlbumsWhole");
const QString kFadeOnSkip = QStringLiteral("Sound/FadeOnSkip");
const QString kEqualizerOn = QStringLiteral("Equalizer/Enabled");
const QString kEqualizerPreamp = QStringLiteral("Equalizer/PreampDb");
const QString kEqualizerBandsKey = QStringLiteral("Equalizer/BandsDb");
const QString kUserPresets = QStringLiteral("EqualizerPresets");

// The range is symmetric: with a limit of 15, 20 becomes 15 and -20 becomes -15.
double clampedDb(double db, double limit) {
    return std::clamp(db, -limit, limit);
}

QStringList bandsText(const std::array<double, kEqualizerBands>& bands) {
    QStringList text;
    for (double band : bands)
        text << QString::number(band);
    return text;
}

// A list of any other length is not ours: it leaves the bands flat.
std::array<double, kEqualizerBands> bandsFrom(const QStringList& text) {
    std::array<double, kEqualizerBands> bands{};
    if (text.size() != kEqualizerBands)
        return bands;
    // Text that is not a number reads as 0, which leaves that band flat without affecting the
    // others.
    for (int i = 0; i < kEqualizerBands; ++i)
        bands[size_t(i)] = clampedDb(text[i].toDouble(), kEqualizerMaxDb);
    return bands;
}

} // namespace

LoudnessSettings loadLoudnessSettings(const QSettings& settings) {
    LoudnessSettings loudness;
    const QString mode = settings.value(kLoudnessMode, QStringLiteral("Track")).toString();
    // The comparison is exact, so a missing mode, an unknown word or "off" in lower case all give
    // Track.
    loudness.mode = mode == QLatin1String("Off")     ? LoudnessMode::Off
                    : mode == QLatin1String("Album") ? LoudnessMode::Album
                                                     : LoudnessMode::Track;
    loudness.preampDb = clampedDb(settings.value(kLoudnessPreamp, 0.0).toDouble(), 15.0);
    loudness.fallbackGainDb = clampedDb(settings.value(kLoudnessFallback, 0.0).toDouble(), 15.0);
    return loudness;
}

void saveLoudnessSettings(QSettings& settings, const LoudnessSettings& loudness) {
    // The mode is stored as a word, so reordering the enum does not change the meaning of saved
    // settings. These words must match those loadLoudnessSettings compares with.
    const char* mode = loudness.mode == LoudnessMode::Off     ? "Off"
                       : loudness.mode == LoudnessMode::Album ? "Album"
                                                              : "Track";
    settings.setValue(kLoudnessMode, QString::fromLatin1(mode));
    settings.setValue(kLoudnessPreamp, loudness.preampDb);
    settings.setValue(kLoudnessFallback, loudness.fallbackGainDb);
}

CrossfadeSettings loadCrossfadeSettings(const QSettings& settings) {
    CrossfadeSettings crossfade;
    // A stored -3 becomes 0 and a value over the maximum becomes the maximum; text that is no
    // whole number reads as 0.
    crossfade.seconds =
        std::clamp(settings.value(kCrossfadeSeconds, 0).toInt(), 0, CrossfadeSettings::maxSeconds);
    crossfade.keepAlbumsWhole = settings.value(kCrossfadeKeepsAlbums, true).toBool();
    crossfade.fadeOnSkip = settings.value(kFadeOnSkip, false).toBool();
    return crossfade;
}

void saveCrossfadeSettings(QSettings& settings, const CrossfadeSettings& crossfade) {
    settings.setValue(kCrossfadeSeconds, crossfade.seconds);
    settings.setValue(kCrossfadeKeepsAlbums, crossfade.keepAlbumsWhole);
    settings.setValue(kFadeOnSkip, crossfade.fadeOnSkip);
}

EqualizerSettings loadEqualizerSettings(const QSettings& settings) {
    EqualizerSettings equalizer;
    equalizer.enabled = settings.value(kEqualizerOn, false).toBool();
    equalizer.preampDb =
        clampedDb(settings.value(kEqualizerPreamp, 0.0).toDouble(), kEqualizerMaxDb);
    // A missing key gives an empty list, whose length does not match, so the bands come out flat.
    equalizer.bandsDb = bandsFrom(settings.value(kEqualizerBandsKey).toStringList());
    return equalizer;
}

void saveEqualizerSettings(QSettings& settings, const EqualizerSettings& equalizer) {
    settings.setValue(kEqualizerOn, equalizer.enabled);
    settings.setValue(kEqualizerPreamp, equalizer.preampDb);
    settings.setValue(kEqualizerBandsKey, bandsText(equalizer.bandsDb));
}

// The settings cannot be const here, because reading an array moves their current group.
// endArray() must follow before other keys are used, or they would be looked up inside the array.
std::vector<EqualizerPreset> loadUserEqualizerPresets(QSettings& settings) {
    std::vector<EqualizerPreset> presets;
    const int count = settings.beginReadArray(kUserPresets);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("name")).toString();
        // An entry without a name is left out, so the next save of a preset also drops it from the
        // stored array.
        if (!name.isEmpty())
            presets.push_back(
                {name.toStdString(),
                 bandsFrom(settings.value(QStringLiteral("bandsDb")).toStringList())});
    }
    settings.endArray();
    return presets;
}

void saveUserEqualizerPreset(QSettings& settings, const EqualizerPreset& preset) {
    std::vector<EqualizerPreset> presets = loadUserEqualizerPresets(settings);
    // Names match exactly, case included. With A, B and C stored, saving B replaces it in second
    // place, while saving D adds it at the end.
    const auto same = std::find_if(presets.begin(), presets.end(),
                                   [&](const EqualizerPreset& p) { return p.name == preset.name; });
    if (same != presets.end())
        *same = preset;
    else
        presets.push_back(preset);
    // Passing the size stores the new count, so entries left over from a longer array lie beyond
    // it and are not loaded.
    settings.beginWriteArray(kUserPresets, int(presets.size()));
    for (int i = 0; i < int(presets.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("name"), QString::fromStdString(presets[size_t(i)].name));
        settings.setValue(QStringLiteral("bandsDb"), bandsText(presets[size_t(i)].bandsDb));
    }
    settings.endArray();
}

} // namespace quavera
