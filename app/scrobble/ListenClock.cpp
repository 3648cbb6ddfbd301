#include "app/scrobble/ListenClock.h"

#include <algorithm>

namespace quavera::scrobble {

namespace {

constexpr std::int64_t shortestCountedMs = 30'000;
constexpr std::int64_t enoughListeningMs = 240'000;
// Ticks come ten times a second; a larger step forward is a jump nobody listened to (a seek
// not announced, a stall), never listening time.
constexpr std::int64_t longestTickMs = 2'000;

} // namespace

bool ListenClock::canCount(std::int64_t durationMs) {
    return durationMs > shortestCountedMs;
}

std::int64_t ListenClock::thresholdMs(std::int64_t durationMs) {
    return std::min(durationMs / 2, enoughListeningMs);
}

void ListenClock::songStarted(const Listen& song, std::int64_t startedAt) {
    song_ = song;
    song_->id = 0;
    song_->listenedAt = startedAt;
    lastPosition_ = 0;
    listenedMs_ = 0;
    counted_ = false;
}

std::optional<Listen> ListenClock::playedTo(std::int64_t positionMs) {
    if (!song_) {
        return std::nullopt;
    }
    if (lastPosition_) {
        const std::int64_t step = positionMs - *lastPosition_;
        if (step > 0 && step <= longestTickMs) {
            listenedMs_ += step;
        }
    }
    lastPosition_ = positionMs;
    if (counted_ || !canCount(song_->durationMs) || listenedMs_ < thresholdMs(song_->durationMs)) {
        return std::nullopt;
    }
    counted_ = true;
    return song_;
}

void ListenClock::seeked(std::int64_t positionMs) {
    lastPosition_ = positionMs;
}

void ListenClock::paused() {
    lastPosition_.reset();
}

} // namespace quavera::scrobble
