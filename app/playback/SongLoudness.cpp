/*
 * Gathers a song's gains and peaks through a tag lookup, trying the sources in order of
 * preference. Track and album gains fall back to R128 independently of each other.
 */
#include "app/playback/SongLoudness.h"

namespace quavera {

LoudnessTags loudnessTagsFrom(const std::function<std::string(const std::string&)>& tag) {
    LoudnessTags tags;
    tags.trackGainDb = parseReplayGainDb(tag("REPLAYGAIN_TRACK_GAIN"));
    tags.trackPeak = parseReplayGainPeak(tag("REPLAYGAIN_TRACK_PEAK"));
    tags.albumGainDb = parseReplayGainDb(tag("REPLAYGAIN_ALBUM_GAIN"));
    tags.albumPeak = parseReplayGainPeak(tag("REPLAYGAIN_ALBUM_PEAK"));
    // The gain alone is replaced, so a ReplayGain peak read above stays.
    if (!tags.trackGainDb)
        tags.trackGainDb = parseR128GainDb(tag("R128_TRACK_GAIN"));
    if (!tags.albumGainDb)
        tags.albumGainDb = parseR128GainDb(tag("R128_ALBUM_GAIN"));
    if (!tags.trackGainDb && !tags.albumGainDb) {
        // ID3 comments arrive as "comment-iTunNORM" or plain "comment", MP4 as "iTunNORM".
        for (const char* key : {"iTunNORM", "comment-iTunNORM", "comment"}) {
            // A plain comment can hold ordinary text, so a key that does not parse just passes the
            // turn to the next.
            if (const auto soundCheck = parseSoundCheck(tag(key))) {
                tags.trackGainDb = soundCheck->gainDb;
                tags.trackPeak = soundCheck->peak;
                break;
            }
        }
    }
    return tags;
}

} // namespace quavera
