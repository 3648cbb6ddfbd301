#include "PulseOutput.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <pulse/pulseaudio.h>
#include <thread>

namespace quavera {
namespace {

// How much the server holds ahead of what is heard: short enough that a halt, a seek or a
// volume change is heard at once, long enough to ride out a busy moment.
constexpr pa_usec_t kTargetLatencyUs = 100'000;

void unref(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

std::unique_ptr<PulseOutput> PulseOutput::connect(std::string* error, int timeoutMs) {
    std::unique_ptr<PulseOutput> output(new PulseOutput);
    std::string why;
    if (!output->start(why, timeoutMs)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return output;
}

PulseOutput::~PulseOutput() {
    if (loop_)
        pa_threaded_mainloop_stop(loop_);
    fallback_.reset();
    closeStream();
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_threaded_mainloop_free(loop_);
}

// Called with the main loop locked. libpulse has no timed wait, so this polls, briefly
// releasing the lock for the loop thread to work.
template <class Ready> bool PulseOutput::waitFor(Ready ready, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pa_threaded_mainloop_lock(loop_);
    }
    return true;
}

bool PulseOutput::start(std::string& error, int timeoutMs) {
    timeoutMs_ = timeoutMs;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        error = "cannot create the PulseAudio main loop";
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quavera");
    if (!context_) {
        error = "cannot create a PulseAudio context";
        return false;
    }
    // Never spawn a server: with none running the user gets silence, not a surprise daemon.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        error = pa_strerror(pa_context_errno(context_));
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool answered = waitFor(
        [this] {
            return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                   pa_context_get_state(context_) == PA_CONTEXT_READY;
        },
        timeoutMs);
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    if (!ready)
        error =
            answered ? pa_strerror(pa_context_errno(context_)) : "the sound server did not answer";
    else
        pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    pa_threaded_mainloop_unlock(loop_);
    return ready;
}

void PulseOutput::prepare(AudioFormat format) {
    pa_threaded_mainloop_lock(loop_);
    if (!lost_) {
        closeStream();
        if (!openStream(format))
            fallBack("cannot open a playback stream");
    }
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseOutput::openStream(AudioFormat format) {
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, uint32_t(format.sampleRate),
                              uint8_t(format.channels)};
    if (!pa_sample_spec_valid(&sampleFormat))
        return false;
    pa_channel_map map;
    pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(context_, "Quavera", &sampleFormat, &map);
    if (!stream_)
        return false;
    streamFormat_ = format; // the write callback may run as soon as the stream connects
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &sampleFormat));
    // Prebuffering makes a stream that ran dry wait for new samples instead of letting its
    // clock run ahead over silence, which would swallow the start of the next song. A song's
    // last samples are started by a trigger instead (see fill).
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const auto flags =
        pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return false;
    waitFor([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }, timeoutMs_);
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseOutput::closeStream() {
    if (!stream_)
        return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    streamFormat_ = {};
}

bool PulseOutput::usable() const {
    return !lost_ && stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseOutput::wake() {
    pa_threaded_mainloop_lock(loop_);
    if (usable()) {
        cork(false);
        fill();
    } else if (fallback_) {
        fallback_->wake();
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::pause() {
    pa_threaded_mainloop_lock(loop_);
    if (usable())
        cork(true);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::discardQueued() {
    pa_threaded_mainloop_lock(loop_);
    if (usable())
        unref(pa_stream_flush(stream_, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
}

void PulseOutput::cork(bool corked) {
    if (bool(pa_stream_is_corked(stream_)) != corked)
        unref(pa_stream_cork(stream_, corked, nullptr, nullptr));
}

// Runs with the main loop locked, on its thread or from wake().
void PulseOutput::fill() {
    if (!usable())
        return;
    const size_t frameBytes = sizeof(float) * streamFormat_.channels;
    size_t writable = pa_stream_writable_size(stream_);
    while (writable != size_t(-1) && writable >= frameBytes) {
        void* data = nullptr;
        size_t bytes = writable;
        if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data || bytes < frameBytes)
            return;
        const int frames = int(bytes / frameBytes);
        Rendered rendered = pull(static_cast<float*>(data), frames, streamFormat_);
        if (rendered.frames == 0 && !rendered.more) {
            pa_stream_cancel_write(stream_);
            endOfSamples();
            return;
        }
        if (rendered.frames == 0) {
            // The decoder is behind: a few milliseconds of silence, started at once, keep the
            // server asking.
            rendered.frames = std::min(frames, std::max(1, streamFormat_.sampleRate / 200));
            std::memset(data, 0, rendered.frames * frameBytes);
            rendered.more = false;
        }
        pa_stream_write(stream_, data, rendered.frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        if (!rendered.more) {
            endOfSamples();
            return;
        }
        writable -= rendered.frames * frameBytes;
    }
}

// Nothing more comes for now: what is queued may be less than the prebuffer, so start it.
void PulseOutput::endOfSamples() {
    if (!pa_stream_is_corked(stream_))
        unref(pa_stream_trigger(stream_, nullptr, nullptr));
}

void PulseOutput::fallBack(const char* why) {
    if (fallback_)
        return;
    lost_ = true;
    qWarning("Quavera: %s; playing silently from now on", why);
    fallback_ = std::make_unique<PacedPump>(
        [this](float* out, int frames, AudioFormat format) { return pull(out, frames, format); },
        [](const float*, int) {}, [this] { return format(); }, Pacing::RealTime);
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        static_cast<PulseOutput*>(self)->fallBack("the sound server went away");
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        static_cast<PulseOutput*>(self)->fallBack("the sound server dropped the playback stream");
}

void PulseOutput::onWrite(pa_stream*, size_t, void* self) {
    static_cast<PulseOutput*>(self)->fill();
}

} // namespace quavera
