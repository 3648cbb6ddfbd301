#pragma once

#include <cstddef>
#include <cstdint>

namespace quavera {

// Layout of the samples a PcmStream delivers: interleaved, little-endian, bytesPerSample
// bytes each (8-bit unsigned, wider signed integers, or 32-bit IEEE floats).
struct PcmLayout {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int bytesPerSample = 0;
    bool isFloat = false;
    int64_t totalFrames = 0;

    bool valid() const;
    size_t frameBytes() const { return size_t(channels) * size_t(bytesPerSample); }
};

// Packed PCM decoded on demand by someone else (a decoder plug-in), one thread at a time.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual PcmLayout layout() const = 0;
    // Up to `frames` sample frames into out; the count, 0 at the end, -1 on failure.
    virtual long read(void* out, size_t frames) = 0;
    // Moves to a sample frame exactly; false when it cannot.
    virtual bool seek(int64_t frame) = 0;
    virtual const char* codecName() const = 0;
};

inline bool PcmLayout::valid() const {
    const bool width = isFloat ? bytesPerSample == 4 : bytesPerSample >= 1 && bytesPerSample <= 4;
    return sampleRate > 0 && channels > 0 && width && totalFrames >= 0;
}

} // namespace quavera
