#pragma once
// When a playing song counts as a listen: it is longer than 30 seconds and has been listened to
// for half its length or four minutes, whichever is less. Only listening time counts: the
// position moving forward while playing. Pauses add nothing, and a seek moves the position
// without adding, so a seek past the half does not make a listen.

#include "app/store/QueuedListen.h"

#include <cstdint>
#include <optional>

namespace quavera::scrobble {

using Listen = store::QueuedListen;

class ListenClock {
public:
    // A song started playing at `startedAt` (seconds since 1970); the listen, once it counts,
    // carries that moment. `song.durationMs` is its length.
    void songStarted(const Listen& song, std::int64_t startedAt);
    // Where playback is now, in milliseconds into the song. Returns the listen the one time
    // the song crosses its threshold; nothing otherwise.
    std::optional<Listen> playedTo(std::int64_t positionMs);
    // The user moved the position: the next tick starts from there.
    void seeked(std::int64_t positionMs);
    // Playback paused or stopped: the next position is a new starting point.
    void paused();

    std::int64_t listenedMs() const { return listenedMs_; }
    static bool canCount(std::int64_t durationMs);
    static std::int64_t thresholdMs(std::int64_t durationMs);

private:
    std::optional<Listen> song_;
    std::optional<std::int64_t> lastPosition_;
    std::int64_t listenedMs_ = 0;
    bool counted_ = false;
};

} // namespace quavera::scrobble
