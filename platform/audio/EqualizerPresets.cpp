/*
 * Holds the built-in equalizer curves and looks them up by name. Each row lists gains in dB in the
 * order of kEqualizerBandHz, so in "Rock" the 5 is for 32 Hz and the 4.5 for 16 kHz. Rows carry no
 * pre-amp or on/off state; those belong to EqualizerSettings.
 */
#include "EqualizerSettings.h"

namespace quavera {

// Gentle curves (none beyond ±7 dB) so that the automatic headroom rarely has to act.
const std::vector<EqualizerPreset>& equalizerPresets() {
    //                                     32    64   125   250   500    1k    2k    4k    8k   16k
    static const std::vector<EqualizerPreset> presets{
        {"Flat", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Acoustic", {4, 4, 3, 1, 1.5, 1, 2.5, 3, 2.5, 1.5}},
        {"Bass Booster", {6, 5, 4, 2.5, 1, 0, 0, 0, 0, 0}},
        {"Bass Reducer", {-6, -5, -4, -2.5, -1, 0, 0, 0, 0, 0}},
        {"Classical", {4, 3, 2.5, 2, -1, -1, 0, 2, 2.5, 3}},
        {"Dance", {3.5, 6, 4.5, 0, 2, 3, 4.5, 4, 3.5, 0}},
        {"Deep", {4.5, 3.5, 1.5, 0.5, 2.5, 2, 1.5, -2, -3.5, -4.5}},
        {"Electronic", {4, 3.5, 1, 0, -2, 2, 1, 1, 4, 4.5}},
        {"Hip-Hop", {5, 4, 1.5, 3, -1, -1, 1.5, -0.5, 1.5, 3}},
        {"Jazz", {4, 3, 1.5, 2, -1.5, -1.5, 0, 1.5, 3, 3.5}},
        {"Latin", {4.5, 3, 0, 0, -1.5, -1.5, -1.5, 0, 3, 4.5}},
        {"Loudness", {6, 4, 0, 0, -2, 0, -1, -5, 5, 1}},
        {"Lounge", {-3, -1.5, -0.5, 1.5, 4, 2.5, 0, -1.5, 2, 1}},
        {"Piano", {3, 2, 0, 2.5, 3, 1.5, 3.5, 4.5, 3, 3.5}},
        {"Pop", {-1.5, -1, 0, 2, 4, 4, 2, 0, -1, -1.5}},
        {"R&B", {2.5, 7, 5.5, 1.5, -2.5, -1.5, 2, 2.5, 3, 3.5}},
        {"Rock", {5, 4, 3, 1.5, -0.5, -1, 0.5, 2.5, 3.5, 4.5}},
        {"Small Speakers", {5.5, 4, 3.5, 2.5, 1, 0, -1, -2, -3, -3.5}},
        {"Spoken Word", {-3.5, -0.5, 0, 0.5, 3.5, 4.5, 4.5, 4, 2, 0}},
        {"Treble Booster", {0, 0, 0, 0, 0, 1, 2.5, 4, 5, 6}},
        {"Treble Reducer", {0, 0, 0, 0, 0, -1, -2.5, -4, -5, -6}},
        {"Vocal Booster", {-1.5, -3, -3, 1.5, 3.5, 3.5, 3, 1.5, 0, -1.5}},
    };
    // The table is built once, on the first call, and lives until the program exits, so references
    // and pointers into it stay valid.
    return presets;
}

// Scans the table in order and compares names exactly, case included: "rock" finds nothing. The
// caller gets a pointer into the shared table and must not delete it.
const EqualizerPreset* findEqualizerPreset(const std::string& name) {
    for (const EqualizerPreset& preset : equalizerPresets()) {
        if (preset.name == name)
            return &preset;
    }
    return nullptr;
}

} // namespace quavera
