#include "platform/audio/StatedLength.h"

namespace quavera {
namespace {

// Bytes that no second of sound in this shape can take less of, by each format's own limits.
double leastBytesPerSecond(const StreamShape& s) {
    const double rate = s.sampleRate;
    switch (s.family) {
    case CodecFamily::Mpeg:
        // The lowest bit rates of the tables: 32 kbit/s for MPEG-1 (32 kHz and up),
        // 8 kbit/s for MPEG-2 and 2.5.
        return s.sampleRate >= 32000 ? 4000 : 1000;
    case CodecFamily::Aac:
        // A raw data block of silence is at least 4 bytes (element id, tag, global gain, stream
        // info, end); with SBR a frame gives 2048 samples.
        return 4 * rate / 2048;
    case CodecFamily::Vorbis:
        // A packet is at least a byte and gives at most half of the largest block (8192).
        return rate / 4096;
    case CodecFamily::Opus:
        // A packet is at least its table-of-contents byte and lasts at most 120 ms.
        return 1 / 0.120;
    case CodecFamily::Flac:
        // A frame (header, a subframe per channel, CRCs) is at least 10 bytes and holds at most
        // 65535 samples.
        return 10 * rate / 65535;
    case CodecFamily::Pcm:
        if (s.bitsPerSample > 0 && s.channels > 0)
            return rate * s.channels * s.bitsPerSample / 8;
        break;
    case CodecFamily::Other:
        break;
    }
    // Any codec spends at least a byte on a packet, and none has packets this long.
    return rate / 65536;
}

} // namespace

int64_t mostMillisecondsIn(uint64_t fileBytes, const StreamShape& shape) {
    if (shape.sampleRate <= 0)
        return -1;
    const double ms = double(fileBytes) * 1000 / leastBytesPerSecond(shape);
    return ms >= double(INT64_MAX) ? INT64_MAX : int64_t(ms);
}

bool lengthFitsFile(int64_t lengthMs, uint64_t fileBytes, const StreamShape& shape) {
    const int64_t most = mostMillisecondsIn(fileBytes, shape);
    return most < 0 || most >= INT64_MAX / 2 || lengthMs <= most + most / 64 + 100;
}

} // namespace quavera
