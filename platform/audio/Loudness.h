#pragma once

#include <optional>
#include <string_view>

namespace quavera {

// How songs are levelled: not at all, each by its own gain, or by its album's gain so the
// album keeps its own dynamics.
enum class LoudnessMode { Off, Track, Album };

// Gains in dB relative to the ReplayGain reference level, peaks as linear sample amplitude
// (1.0 = full scale). A missing value is unknown, not zero.
struct LoudnessTags {
    std::optional<double> trackGainDb;
    std::optional<double> trackPeak;
    std::optional<double> albumGainDb;
    std::optional<double> albumPeak;
};

struct LoudnessSettings {
    LoudnessMode mode = LoudnessMode::Track;
    double preampDb = 0.0;
    // For songs with no gain of either kind; 0 dB leaves them as they are.
    double fallbackGainDb = 0.0;
};

// The linear factor to play a song with. The chosen gain falls back to the other kind (track
// for album and the reverse) before the fallback gain; it is held at or below 1/peak so the
// loudest sample never clips.
double loudnessFactor(const LoudnessTags& tags, const LoudnessSettings& settings);

// "-6.02 dB", "+1.5 dB", "-6.02" (REPLAYGAIN_*_GAIN in any tag format).
std::optional<double> parseReplayGainDb(std::string_view text);
// "0.988123" (REPLAYGAIN_*_PEAK); negative or absurd values are rejected.
std::optional<double> parseReplayGainPeak(std::string_view text);
// Opus R128_TRACK_GAIN / R128_ALBUM_GAIN: a Q7.8 integer relative to -23 LUFS, returned as a
// ReplayGain gain (whose reference is 5 dB louder).
std::optional<double> parseR128GainDb(std::string_view text);

// iTunes Sound Check, the iTunNORM comment: ten hexadecimal words; the first two are the
// left/right adjustment in thousandths of a reference power, words seven and eight the peaks
// as 16-bit sample values.
struct SoundCheck {
    double gainDb = 0.0;
    std::optional<double> peak;
};
std::optional<SoundCheck> parseSoundCheck(std::string_view text);

} // namespace quavera
