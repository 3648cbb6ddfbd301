#pragma once

#include "platform/audio/AudioOutput.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quavera {

enum class Pacing {
    RealTime,      // as a sound card would take them
    AsFastAsAsked, // as fast as the source delivers
};

// A thread that pulls samples in small buffers and hands them on, at the real rate or as
// fast as they come: the clock of the outputs that have no sound card.
class PacedPump {
public:
    using Pull = std::function<Rendered(float* out, int frames, AudioFormat format)>;
    using Consume = std::function<void(const float* frames, int count)>;
    using Format = std::function<AudioFormat()>;

    PacedPump(Pull pull, Consume consume, Format format, Pacing pacing);
    ~PacedPump();
    PacedPump(const PacedPump&) = delete;
    PacedPump& operator=(const PacedPump&) = delete;

    void wake();

    static constexpr int kBufferFrames = 1024;

private:
    void run();
    void idle(std::unique_lock<std::mutex>& lock, bool starving);

    Pull pull_;
    Consume consume_;
    Format format_;
    Pacing pacing_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool quit_ = false;
    bool wakePending_ = false;
    std::thread thread_;
};

} // namespace quavera
