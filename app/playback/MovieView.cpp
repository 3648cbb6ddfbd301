/*
 * Hands the player's calls on to the movie held, with a fixed answer where there is none, so
 * callers need no null check.
 */
#include "app/playback/MovieView.h"

namespace quavera {

void MovieView::start() {
    if (movie_)
        movie_->start();
}

void MovieView::stop() {
    if (movie_)
        movie_->stop();
}

void MovieView::setVolume(float volume) {
    if (movie_)
        movie_->setVolume(volume);
}

bool MovieView::isDone() const {
    return movie_ ? movie_->isDone() : true;
}

int32_t MovieView::time() const {
    return movie_ ? movie_->time() : 0;
}

int32_t MovieView::duration() const {
    return movie_ ? movie_->duration() : 0;
}

int32_t MovieView::timeScale() const {
    // The player tests for a scale above 0 before it divides by it.
    return movie_ ? movie_->timeScale() : 0;
}

void MovieView::setTime(int32_t time) {
    if (movie_)
        movie_->setTime(time);
}

void MovieView::task() {
    if (movie_)
        movie_->task();
}

} // namespace quavera
