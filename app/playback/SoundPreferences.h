#pragma once
// The sound preferences kept across runs: loudness levelling, crossfades and the equalizer,
// with the user's own equalizer presets.

#include "app/playback/Crossfade.h"
#include "platform/audio/EqualizerSettings.h"
#include "platform/audio/Loudness.h"

#include <QSettings>
#include <vector>

namespace quavera {

LoudnessSettings loadLoudnessSettings(const QSettings& settings);
void saveLoudnessSettings(QSettings& settings, const LoudnessSettings& loudness);

CrossfadeSettings loadCrossfadeSettings(const QSettings& settings);
void saveCrossfadeSettings(QSettings& settings, const CrossfadeSettings& crossfade);

EqualizerSettings loadEqualizerSettings(const QSettings& settings);
void saveEqualizerSettings(QSettings& settings, const EqualizerSettings& equalizer);

// The user's presets in the order saved; saving under a name already used replaces it.
std::vector<EqualizerPreset> loadUserEqualizerPresets(QSettings& settings);
void saveUserEqualizerPreset(QSettings& settings, const EqualizerPreset& preset);

} // namespace quavera
