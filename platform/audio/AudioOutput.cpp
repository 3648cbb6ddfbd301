/*
 * Hands the device thread's requests for samples to whichever source is attached, then runs the
 * equalizer and the sample tap over the result. One mutex guards source and format, and pull holds
 * it while rendering, so attach and detach wait out a render in progress.
 */
#include "AudioOutput.h"

namespace quavera {

void AudioOutput::attach(AudioSource* source, AudioFormat format, bool afterQueued) {
    const bool change = format != this->format();
    if (change && !afterQueued)
        prepare(format, false);
    {
        std::lock_guard lock(mutex_);
        source_ = source;
        format_ = format;
    }
    // The old format's buffers get nothing more from here on, so what they hold can drain.
    if (change && afterQueued)
        prepare(format, true);
}

void AudioOutput::detach(AudioSource* source, bool discard) {
    {
        // Once this lock is taken no render is running, which is why the old source is not called
        // after detach returns.
        std::lock_guard lock(mutex_);
        if (source_ != source)
            return;
        source_ = nullptr;
    }
    if (discard)
        discardQueued();
}

bool AudioOutput::isAttached(const AudioSource* source) const {
    std::lock_guard lock(mutex_);
    return source_ == source;
}

AudioFormat AudioOutput::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

Rendered AudioOutput::pull(float* out, int frames, AudioFormat bufferFormat) {
    std::lock_guard lock(mutex_);
    // A buffer sized for the previous format gets zero frames rather than misread samples.
    if (!source_ || format_ != bufferFormat)
        return {};
    const Rendered rendered = source_->render(out, frames);
    if (rendered.successor)
        source_ = rendered.successor;
    equalizer_.process(out, rendered.frames, format_);
    tap_.record(out, rendered.frames, format_.channels);
    return rendered;
}

} // namespace quavera
