#include "PulseOutput.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <pulse/pulseaudio.h>
#include <thread>

namespace quavera {
namespace {

// How much the server holds ahead of what is heard: short enough that a halt, a seek or a
// volume change is heard at once, long enough to ride out a busy moment.
constexpr pa_usec_t kTargetLatencyUs = 100'000;
constexpr auto kRetryInterval = std::chrono::seconds(1);
constexpr int kReconnectTimeoutMs = 2000;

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
    {
        std::lock_guard lock(reconnectMutex_);
        quit_ = true;
    }
    reconnectWanted_.notify_all();
    if (reconnector_.joinable())
        reconnector_.join();
    if (loop_)
        pa_threaded_mainloop_stop(loop_);
    fallback_.reset();
    closeStream();
    dropContext();
    if (loop_)
        pa_threaded_mainloop_free(loop_);
}

void PulseOutput::dropContext() {
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

// Called with the main loop locked. libpulse has no timed wait, so this polls, briefly
// releasing the lock for the loop thread to work.
template <class Ready> bool PulseOutput::waitFor(Ready ready, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline || quit_)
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
    if (pa_threaded_mainloop_start(loop_) < 0) {
        error = "cannot start the PulseAudio main loop";
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool ready = connectContext(nullptr, error, timeoutMs);
    if (ready) {
        // What the environment chose now is where to look again after a loss.
        const char* server = pa_context_get_server(context_);
        server_ = server ? server : "";
    }
    pa_threaded_mainloop_unlock(loop_);
    if (ready)
        reconnector_ = std::thread([this] { reconnectLoop(); });
    return ready;
}

// Called with the main loop locked.
bool PulseOutput::connectContext(const char* server, std::string& error, int timeoutMs) {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quavera");
    if (!context_) {
        error = "cannot create a PulseAudio context";
        return false;
    }
    // Never spawn a server: with none running the user gets silence, not a surprise daemon.
    if (pa_context_connect(context_, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context_));
        return false;
    }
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
    return ready;
}

// A new format needs a new stream. Playing out what the old one holds first gives the
// shortest gap a reopened stream allows.
void PulseOutput::prepare(AudioFormat format, bool afterQueued) {
    pa_threaded_mainloop_lock(loop_);
    fallback_.reset();
    if (!lost_) {
        if (afterQueued && usable() && !pa_stream_is_corked(stream_)) {
            pa_operation* drain = pa_stream_drain(stream_, nullptr, nullptr);
            if (drain) {
                waitFor([&] { return pa_operation_get_state(drain) != PA_OPERATION_RUNNING; },
                        timeoutMs_);
                pa_operation_unref(drain);
            }
        }
        closeStream();
        if (!openStream(format))
            refused("cannot open a playback stream");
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
            // The decoder is behind: written silence would be heard inside the song, so wait;
            // the movie wakes this output when its samples come.
            pa_stream_cancel_write(stream_);
            return;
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

void PulseOutput::refused(const char* why) {
    qWarning("Quavera: %s; playing this format silently", why);
    closeStream();
    fallback_ = std::make_unique<PacedPump>(
        [this](float* out, int frames, AudioFormat format) { return pull(out, frames, format); },
        [](const float*, int) {}, [this] { return format(); }, Pacing::RealTime);
}

// On the main loop's thread: nothing is pulled from now on, so the song waits where it is.
void PulseOutput::serverLost(const char* why) {
    if (lost_.exchange(true))
        return;
    qWarning("Quavera: %s; connecting again", why);
    {
        std::lock_guard lock(reconnectMutex_);
        lossPending_ = true;
    }
    reconnectWanted_.notify_all();
}

void PulseOutput::reconnectLoop() {
    std::unique_lock lock(reconnectMutex_);
    while (!quit_) {
        reconnectWanted_.wait(lock, [this] { return quit_ || lossPending_; });
        if (quit_)
            return;
        lock.unlock();
        const bool back = reconnect();
        lock.lock();
        if (back)
            lossPending_ = false;
        else
            reconnectWanted_.wait_for(lock, kRetryInterval, [this] { return bool(quit_); });
    }
}

// A new connection and a new stream in the format playing; the song goes on from the next
// sample it had not handed over (what the lost server held unplayed is gone with it).
bool PulseOutput::reconnect() {
    pa_threaded_mainloop_lock(loop_);
    closeStream();
    dropContext();
    std::string error;
    bool back =
        connectContext(server_.empty() ? nullptr : server_.c_str(), error, kReconnectTimeoutMs);
    const AudioFormat playing = format();
    if (back && playing.valid()) {
        back = openStream(playing);
        if (!back)
            closeStream();
    }
    if (back) {
        lost_ = false;
        qWarning("Quavera: the sound server is back");
        if (stream_) {
            cork(false);
            fill();
        }
    } else {
        dropContext();
    }
    pa_threaded_mainloop_unlock(loop_);
    return back;
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        static_cast<PulseOutput*>(self)->serverLost("the sound server went away");
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        static_cast<PulseOutput*>(self)->serverLost("the sound server dropped the playback stream");
}

void PulseOutput::onWrite(pa_stream*, size_t, void* self) {
    static_cast<PulseOutput*>(self)->fill();
}

} // namespace quavera
