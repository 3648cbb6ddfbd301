#pragma once

#include "AudioFixtures.h"
#include "platform/audio/AudioOutput.h"

namespace quavera::test {

// An output that the test drives: each play() pulls buffers on the test's own thread, so
// what a buffer holds after a volume change, a halt or a seek is known exactly.
class ManualOutput final : public AudioOutput {
public:
    std::string name() const override { return "manual"; }
    AudioFormat negotiate(AudioFormat wanted) override { return wanted; }
    void wake() override { ++wakes; }
    void pause() override { ++pauses; }
    void discardQueued() override { ++discards; }

    // Pulls buffers until `frames` frames came or the source has no more; a buffer that
    // comes back empty while the decoder is still working is asked for again.
    Samples play(int64_t frames, int bufferFrames = 1024);
    // One pull of one buffer.
    Rendered pullOnce(Samples& into, int frames);

    int wakes = 0;
    int pauses = 0;
    int discards = 0;
};

} // namespace quavera::test
