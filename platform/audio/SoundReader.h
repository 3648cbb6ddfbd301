#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quavera {

// What a movie decodes from: a sound file turned into interleaved floats, one thread at a
// time. Positions are sample frames at the source's own rate.
class SoundReader {
public:
    virtual ~SoundReader() = default;

    virtual AudioFormat sourceFormat() const = 0;
    // Rate of the source, channels capped at two: what an output is first asked for.
    AudioFormat preferredOutput() const;
    virtual int64_t totalFrames() const = 0;
    virtual const char* codecName() const = 0;

    // Changes the format that decodeNext produces (resampling or remixing as needed).
    virtual bool setOutputFormat(AudioFormat output) = 0;
    virtual AudioFormat outputFormat() const = 0;

    // Appends the next decoded samples to `out`; false once the stream has ended.
    virtual bool decodeNext(std::vector<float>& out) = 0;
    // Moves to a frame exactly.
    virtual void seek(int64_t frame) = 0;
    // A text tag ("title", "artist", ...); "" when missing. Any thread may ask.
    virtual std::string metadata(const std::string& key) const = 0;
};

inline AudioFormat SoundReader::preferredOutput() const {
    const AudioFormat source = sourceFormat();
    return {source.sampleRate, source.channels < 2 ? source.channels : 2};
}

} // namespace quavera
