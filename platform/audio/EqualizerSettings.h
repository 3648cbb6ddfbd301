#pragma once

#include <array>
#include <string>
#include <vector>

namespace quavera {

constexpr int kEqualizerBands = 10;
// Centre frequencies of the bands, an octave apart.
constexpr std::array<double, kEqualizerBands> kEqualizerBandHz{32,   64,   125,  250,  500,
                                                               1000, 2000, 4000, 8000, 16000};
// What the sliders reach either way, and their finest step (the presets' curves use it).
constexpr double kEqualizerMaxDb = 12.0;
constexpr double kEqualizerStepDb = 0.5;

struct EqualizerSettings {
    bool enabled = false;
    double preampDb = 0.0;
    std::array<double, kEqualizerBands> bandsDb{};

    bool operator==(const EqualizerSettings&) const = default;
};

struct EqualizerPreset {
    std::string name;
    std::array<double, kEqualizerBands> bandsDb;
};

// Our own curves under the names listeners know, "Flat" first, in alphabetical order after it.
const std::vector<EqualizerPreset>& equalizerPresets();
// Nullptr when no built-in preset has that name.
const EqualizerPreset* findEqualizerPreset(const std::string& name);

} // namespace quavera
