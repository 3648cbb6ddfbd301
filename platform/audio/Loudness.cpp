/*
 * Reads the loudness tags of several formats into gains in dB and linear peaks, and turns them
 * into one playback factor. The parsers return nothing for text they cannot accept in full, so a
 * bad tag counts as unknown rather than as 0 dB. loudnessFactor then picks a gain and limits it by
 * the peak.
 */
#include "Loudness.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quavera {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Tag writers disagree on a leading "+" and on the unit's spelling; the number is the same.
std::optional<double> leadingNumber(std::string_view text, std::string_view* rest) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", which would spoil the factor.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    *rest = trimmed(std::string_view(end, text.data() + text.size() - end));
    return value;
}

bool isDecibelUnit(std::string_view unit) {
    return unit.empty() || unit == "dB" || unit == "db" || unit == "DB" || unit == "Db";
}

double decibelsToFactor(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace

double loudnessFactor(const LoudnessTags& tags, const LoudnessSettings& settings) {
    if (settings.mode == LoudnessMode::Off)
        return 1.0;
    // Album mode uses the album gain if there is one; track mode turns to it just when the track
    // gain is missing. With neither present the fallback applies, without pre-amp or peak limit.
    const bool useAlbum =
        settings.mode == LoudnessMode::Album ? bool(tags.albumGainDb) : !tags.trackGainDb;
    const auto& gain = useAlbum ? tags.albumGainDb : tags.trackGainDb;
    if (!gain)
        return decibelsToFactor(settings.fallbackGainDb);
    const auto& peak = useAlbum ? (tags.albumPeak ? tags.albumPeak : tags.trackPeak)
                                : (tags.trackPeak ? tags.trackPeak : tags.albumPeak);
    double factor = decibelsToFactor(*gain + settings.preampDb);
    // A gain of +6 dB gives about 2.0, but a peak of 0.8 holds it to 1.25. A zero peak is skipped,
    // as it would divide by zero.
    if (peak && *peak > 0.0)
        factor = std::min(factor, 1.0 / *peak);
    return factor;
}

std::optional<double> parseReplayGainDb(std::string_view text) {
    std::string_view unit;
    const auto value = leadingNumber(text, &unit);
    if (!value || !isDecibelUnit(unit) || std::fabs(*value) > 60.0)
        return std::nullopt;
    return value;
}

std::optional<double> parseReplayGainPeak(std::string_view text) {
    std::string_view rest;
    const auto value = leadingNumber(text, &rest);
    if (!value || !rest.empty() || *value < 0.0 || *value > 100.0)
        return std::nullopt;
    return value;
}

std::optional<double> parseR128GainDb(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // The whole text must be one integer in the signed 16-bit range; a unit or a fraction is
    // rejected.
    int q78 = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), q78);
    if (error != std::errc() || end != text.data() + text.size() || q78 < -32768 || q78 > 32767)
        return std::nullopt;
    // 256 steps make one dB, so "-1280" is -5 dB and comes out as 0 dB after the shift of
    // reference.
    return q78 / 256.0 + 5.0;
}

std::optional<SoundCheck> parseSoundCheck(std::string_view text) {
    std::vector<uint32_t> words;
    text = trimmed(text);
    while (!text.empty()) {
        uint32_t word = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), word, 16);
        if (error != std::errc())
            return std::nullopt;
        words.push_back(word);
        text = trimmed(std::string_view(end, text.data() + text.size() - end));
    }
    if (words.size() < 10)
        return std::nullopt;
    // The larger word means the louder channel and so the lower gain: 2000 gives about -3 dB, 500
    // about +3 dB. Zero has no logarithm and is refused.
    const uint32_t adjustment = std::max(words[0], words[1]);
    if (adjustment == 0)
        return std::nullopt;
    SoundCheck check;
    check.gainDb = -10.0 * std::log10(adjustment / 1000.0);
    // A louder-channel peak of 16384 becomes 0.5; zero leaves the peak unknown.
    const uint32_t peak = std::max(words[6], words[7]);
    if (peak > 0)
        check.peak = peak / 32768.0;
    return check;
}

} // namespace quavera
