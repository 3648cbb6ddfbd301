#pragma once

namespace quavera {

// Samples always travel as interleaved 32-bit floats; only rate and channel count vary.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;

    bool valid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const AudioFormat&) const = default;
};

} // namespace quavera
