/*
 * Runs a thread that asks a source for samples, hands them to a consumer and then sleeps as long
 * as those samples would take to play. When the source gives nothing, the thread idles until it is
 * woken or a short timeout passes. The mutex guards only the two flags; the callbacks run without
 * it.
 */
#include "PacedPump.h"

#include <chrono>
#include <vector>

namespace quavera {

using Clock = std::chrono::steady_clock;

// The thread starts last, after the members run() uses, because thread_ is declared last.
PacedPump::PacedPump(Pull pull, Consume consume, Format format, Pacing pacing)
    : pull_(std::move(pull)), consume_(std::move(consume)), format_(std::move(format)),
      pacing_(pacing), thread_([this] { run(); }) {}

PacedPump::~PacedPump() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    woken_.notify_all();
    thread_.join();
}

void PacedPump::wake() {
    {
        std::lock_guard lock(mutex_);
        // Kept as a flag so that a wake arriving during a pull is not lost: the next idle returns
        // at once.
        wakePending_ = true;
    }
    woken_.notify_all();
}

void PacedPump::idle(std::unique_lock<std::mutex>& lock, bool starving) {
    // A starving source (decoder behind) is asked again soon; a halted one wakes us itself.
    const auto wait = starving ? std::chrono::milliseconds(2) : std::chrono::milliseconds(50);
    woken_.wait_for(lock, wait, [this] { return quit_ || wakePending_; });
    wakePending_ = false;
}

void PacedPump::run() {
    std::vector<float> buffer;
    Clock::time_point started;
    int64_t paced = 0; // frames handed on since `started`
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // Released because a callback that calls wake() would otherwise deadlock on this mutex.
        lock.unlock();
        const AudioFormat format = format_();
        Rendered rendered;
        if (format.valid()) {
            buffer.resize(size_t(kBufferFrames) * format.channels);
            rendered = pull_(buffer.data(), kBufferFrames, format);
        }
        if (rendered.frames > 0) {
            consume_(buffer.data(), rendered.frames);
            if (paced == 0)
                started = Clock::now();
            paced += rendered.frames;
        }
        lock.lock();
        if (rendered.frames == 0) {
            paced = 0; // the clock restarts with the next sample, no catching up
            idle(lock, rendered.more);
        } else if (pacing_ == Pacing::RealTime) {
            // Counted from the start of the run, so late wake-ups do not add up: at 44100 Hz the
            // first 1024 frames are due after 23219 µs, 2048 after 46439.
            const auto due =
                started + std::chrono::microseconds(paced * 1000000 / format.sampleRate);
            woken_.wait_until(lock, due, [this] { return quit_; });
        }
    }
}

} // namespace quavera
