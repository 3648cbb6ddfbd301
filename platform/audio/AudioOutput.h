#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Equalizer.h"
#include "platform/audio/SampleTap.h"

#include <mutex>
#include <string>

namespace quavera {

class AudioSource;

// What a source hands an output: frames written, and whether more will come later (false
// when the source is halted or has played to its end). A source that ran out and went on
// with the next one in the same buffer names it as its successor: the output plays from
// that one from now on, in the same format.
struct Rendered {
    int frames = 0;
    bool more = false;
    AudioSource* successor = nullptr;
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Called on the output's own thread; fills up to `frames` frames in the attached format.
    virtual Rendered render(float* out, int frames) = 0;
};

// One sound device shared by successive movies. It plays from at most one attached source
// and pulls samples from it on its own thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual std::string name() const = 0;
    // The format this output will play for a source that would like `wanted`.
    virtual AudioFormat negotiate(AudioFormat wanted) = 0;

    // Makes `source` the one the output plays from, in a format `negotiate` returned. Once
    // detach returns (or another source is attached) the old source is never called again.
    // `discard` drops what the device still holds of it (halted mid-song, not finished).
    // `afterQueued`: what the device holds of the previous source is played out before a
    // change of format (the next song of a gapless sequence), rather than dropped.
    void attach(AudioSource* source, AudioFormat format, bool afterQueued = false);
    void detach(AudioSource* source, bool discard);
    bool isAttached(const AudioSource* source) const;

    // Calls from the attached source: it has samples now (started, resumed, moved), it halted
    // (keep what is queued for the resume), or what is queued is stale (moved).
    virtual void wake() {}
    virtual void pause() {}
    virtual void discardQueued() {}

    // Newest played frames as interleaved stereo, oldest first; see SampleTap.
    int copyRecentSamples(float* out, int frames) const { return tap_.copyRecent(out, frames); }

    // Shapes everything this output plays, across songs.
    Equalizer& equalizer() { return equalizer_; }

protected:
    // Called by attach when the format differs from the one playing: before the swap, or
    // after it when what is queued must play out first.
    virtual void prepare(AudioFormat, bool /*afterQueued*/) {}
    // The output thread's way to get samples: asks the attached source and taps the result.
    // Nothing is rendered unless the attached format is the one `out` was sized for.
    Rendered pull(float* out, int frames, AudioFormat bufferFormat);
    AudioFormat format() const;

private:
    mutable std::mutex mutex_;
    AudioSource* source_ = nullptr;
    AudioFormat format_;
    SampleTap tap_;
    Equalizer equalizer_;
};

} // namespace quavera
