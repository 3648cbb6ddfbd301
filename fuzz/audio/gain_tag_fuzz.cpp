// Loudness and gapless tag values of any text: ReplayGain gains and peaks, Opus R128 gains,
// iTunes Sound Check and iTunSMPB.
#include "platform/audio/ITunesGapless.h"
#include "platform/audio/Loudness.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quavera::LoudnessTags tags;
    tags.trackGainDb = quavera::parseReplayGainDb(text);
    tags.trackPeak = quavera::parseReplayGainPeak(text);
    tags.albumGainDb = quavera::parseR128GainDb(text);
    if (const auto check = quavera::parseSoundCheck(text))
        tags.albumPeak = check->peak;
    quavera::parseITunesGapless(text);
    quavera::loudnessFactor(tags, {});
    return 0;
}
