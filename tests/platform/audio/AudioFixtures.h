#pragma once

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quavera::test {

// Runs a program (no shell) and returns its exit status; its output goes to /dev/null
// unless `stdoutPath` names a file for it.
int runTool(const std::vector<std::string>& argv, const std::string& stdoutPath = {});
// Starts a program (no shell) without waiting; `extraEnvironment` ("NAME=value") is added to
// ours. Returns its process id, or -1.
int spawnTool(const std::vector<std::string>& argv, const std::string& stdoutPath,
              const std::vector<std::string>& extraEnvironment = {});

// Sound files made once per test process from one generated source: a two-second stereo
// sweep at 44.1 kHz, so every position sounds different.
class AudioFixtures {
public:
    static AudioFixtures& shared();

    const std::string& dir() const { return dir_; }
    const std::string& source() const { return source_; }
    static constexpr int kSourceFrames = 88200;

    // Encodes the source: "wav", "aiff", "flac", "mp3" (LAME info frame), "mp3-bare" (none),
    // "aac.m4a" (no noise substitution), "alac.m4a", "tagged.mp3", "tagged.m4a". Empty when the
    // encoder failed.
    std::string file(const std::string& kind);

private:
    AudioFixtures();
    ~AudioFixtures();
    std::string dir_;
    std::string source_;
};

struct Samples {
    AudioFormat format;
    std::vector<float> data; // interleaved

    int64_t frames() const { return format.channels ? int64_t(data.size()) / format.channels : 0; }
};

// A WAV file's samples (16-bit PCM or 32-bit float) and the sizes its header states.
struct WavFile {
    Samples samples;
    uint32_t riffSize = 0;
    uint32_t dataSize = 0;
    int64_t fileSize = 0;
    bool valid = false;
};
WavFile readWav(const std::string& path);

// Every sample a straight decode of the file yields, in its preferred output format.
Samples decodeAll(const std::string& path);

// `a` then `b`, the last `fade` frames of `a` under the first of `b` on equal-power curves
// (cosine out, sine in, taken at the middle of each frame): a crossfade as it should sound.
Samples crossfaded(const Samples& a, const Samples& b, int64_t fade);

// Largest absolute difference over the first `frames` frames of a and b from their offsets.
float maxDifference(const Samples& a, int64_t fromA, const Samples& b, int64_t fromB,
                    int64_t frames);
// Root mean square of the same differences.
double rmsDifference(const Samples& a, int64_t fromA, const Samples& b, int64_t fromB,
                     int64_t frames);

} // namespace quavera::test
