#include "Equalizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quavera {
namespace {

// One octave wide, so neighbouring bands meet near their half-gain points.
constexpr double kBandQ = 1.41;
// A band this close to 0 dB is left out rather than computed as a near-identity filter.
constexpr double kNeutralDb = 1e-3;
constexpr double kCeiling = 1.0;
constexpr double kReleaseSeconds = 0.5;

} // namespace

void Equalizer::setSettings(const EqualizerSettings& settings) {
    std::lock_guard lock(mutex_);
    wanted_ = settings;
    changed_ = true;
}

EqualizerSettings Equalizer::settings() const {
    std::lock_guard lock(mutex_);
    return wanted_;
}

// The output thread must not wait for a settings change in progress: it tries again at the
// next buffer.
void Equalizer::takeUpChanges(AudioFormat format) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    const bool formatChanged = format != format_;
    if (lock.owns_lock() && changed_) {
        active_ = wanted_;
        changed_ = false;
    } else if (!formatChanged) {
        return;
    }
    lock = {};
    format_ = format;
    rebuild();
}

// Audio EQ Cookbook (R. Bristow-Johnson), peaking EQ, normalised by a0.
void Equalizer::rebuild() {
    const size_t oldSections = sections_.size();
    sections_.clear();
    preamp_ = active_.enabled ? std::pow(10.0, active_.preampDb / 20.0) : 1.0;
    release_ = 1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(format_.sampleRate, 1)));
    if (!active_.enabled || !format_.valid()) {
        history_.clear();
        return;
    }
    for (int band = 0; band < kEqualizerBands; ++band) {
        const double db = std::clamp(active_.bandsDb[band], -kEqualizerMaxDb, kEqualizerMaxDb);
        const double hz = kEqualizerBandHz[band];
        if (std::fabs(db) < kNeutralDb || hz >= 0.45 * format_.sampleRate)
            continue;
        const double a = std::pow(10.0, db / 40.0);
        const double w0 = 2.0 * std::numbers::pi * hz / format_.sampleRate;
        const double alpha = std::sin(w0) / (2.0 * kBandQ);
        const double a0 = 1.0 + alpha / a;
        sections_.push_back({(1.0 + alpha * a) / a0, -2.0 * std::cos(w0) / a0,
                             (1.0 - alpha * a) / a0, -2.0 * std::cos(w0) / a0,
                             (1.0 - alpha / a) / a0});
    }
    // Moving a slider keeps the filters' memory, so the sound changes without a click; a
    // new band or channel count starts from silence.
    const size_t wanted = sections_.size() * size_t(format_.channels);
    if (sections_.size() != oldSections || history_.size() != wanted)
        history_.assign(wanted, History{});
}

void Equalizer::process(float* samples, int frames, AudioFormat format) {
    takeUpChanges(format);
    if (!active_.enabled || frames <= 0)
        return;
    const int channels = format_.channels;
    const bool filtering = !sections_.empty() || preamp_ != 1.0;
    for (int i = 0; i < frames; ++i) {
        float* frame = samples + size_t(i) * channels;
        double peak = 0.0;
        for (int c = 0; c < channels; ++c) {
            double x = frame[c];
            if (filtering) {
                x *= preamp_;
                for (size_t s = 0; s < sections_.size(); ++s) {
                    const Section& f = sections_[s];
                    History& h = history_[s * channels + c];
                    const double y =
                        f.b0 * x + f.b1 * h.x1 + f.b2 * h.x2 - f.a1 * h.y1 - f.a2 * h.y2;
                    h.x2 = h.x1;
                    h.x1 = x;
                    h.y2 = h.y1;
                    h.y1 = y;
                    x = y;
                }
            }
            frame[c] = float(x);
            peak = std::max(peak, std::fabs(x));
        }
        if (peak * headroom_ > kCeiling)
            headroom_ = kCeiling / peak;
        if (headroom_ != 1.0) {
            for (int c = 0; c < channels; ++c)
                frame[c] = float(frame[c] * headroom_);
            headroom_ = std::min(1.0, headroom_ + (1.0 - headroom_) * release_ + 1e-9);
        }
    }
}

} // namespace quavera
