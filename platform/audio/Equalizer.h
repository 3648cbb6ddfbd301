#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/EqualizerSettings.h"

#include <mutex>
#include <vector>

namespace quavera {

// The ten-band equalizer over the float samples on their way to the device: one peaking
// section (RBJ biquad) per band and channel after the pre-amp, then a headroom gain that
// drops at once to keep every sample within full scale and recovers slowly. Settings may
// change from any thread and are taken up at the next buffer, without restarting anything.
// Off, or on with every band and the pre-amp at 0 dB, it leaves the samples untouched.
class Equalizer {
public:
    void setSettings(const EqualizerSettings& settings);
    EqualizerSettings settings() const;

    // The output thread's call: filters `frames` interleaved frames in place.
    void process(float* samples, int frames, AudioFormat format);

private:
    struct Section {
        double b0, b1, b2, a1, a2;
    };
    struct History {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    void takeUpChanges(AudioFormat format);
    void rebuild();

    mutable std::mutex mutex_;
    EqualizerSettings wanted_;
    bool changed_ = true;

    // The output thread's alone.
    EqualizerSettings active_;
    AudioFormat format_;
    std::vector<Section> sections_;
    std::vector<History> history_; // section-major, one per channel
    double preamp_ = 1.0;
    double headroom_ = 1.0;
    double release_ = 0.0; // per-frame recovery of the headroom gain
};

} // namespace quavera
