#pragma once

#include "app/playback/MovieLayer.h"

#include <memory>

namespace quavera {

// The player's movie view (audioPlayer): owns the movie it was given. Without
// a movie (before the first song, after stop, or when a file did not open) it
// reports the end, time 0, duration 0 and time scale 0, and ignores commands,
// so a song that cannot be opened is passed over at the next tick.
class MovieView {
public:
    // Nullptr unloads the current movie.
    void setMovie(std::unique_ptr<PlayerMovie> movie) { movie_ = std::move(movie); }
    PlayerMovie* movie() const { return movie_.get(); }
    std::unique_ptr<PlayerMovie> takeMovie() { return std::move(movie_); }

    void start();
    void stop();
    void setVolume(float volume);
    bool isDone() const;
    int32_t time() const;
    int32_t duration() const;
    int32_t timeScale() const;
    void setTime(int32_t time);
    void task();

private:
    std::unique_ptr<PlayerMovie> movie_;
};

} // namespace quavera
