#pragma once
// Whether the length a file's header states can be true of a file its size. Headers lie in
// real files: a download cut short keeps the whole song's header, a tool rewrites an MP3's
// frame count wrongly, a container's duration is in the wrong time scale. No stream spends less
// than its codec's least on a second of sound, so a file holds at most its size divided by that;
// a longer stated length has to be measured instead.

#include <cstdint>

namespace quavera {

enum class CodecFamily { Mpeg, Aac, Vorbis, Opus, Flac, Pcm, Other };

struct StreamShape {
    CodecFamily family = CodecFamily::Other;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // Pcm: the fixed width of one sample
};

// The longest sound a file of fileBytes can hold in this shape; -1 when the shape says too
// little to tell (no sample rate).
int64_t mostMillisecondsIn(uint64_t fileBytes, const StreamShape& shape);

// False when lengthMs is longer than the file can hold, with a little to spare for a frame's
// rounding.
bool lengthFitsFile(int64_t lengthMs, uint64_t fileBytes, const StreamShape& shape);

} // namespace quavera
