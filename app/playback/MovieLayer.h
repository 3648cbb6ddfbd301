#pragma once
// The movie layer under the player: a movie is one opened sound file; the
// movie view (MovieView.h) holds the one that plays.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quavera {

class PlayerMovie {
public:
    virtual ~PlayerMovie() = default;
    virtual void start() = 0;
    // Starts in place of `leaving`, which stops; with a fade where the movie layer can.
    virtual void startAfter(PlayerMovie& /*leaving*/, double /*fadeSeconds*/) { start(); }
    virtual void stop() = 0; // keeps the position
    virtual void setVolume(float volume) = 0;
    virtual bool isDone() const = 0;        // IsMovieDone
    virtual int32_t time() const = 0;       // GetMovieTime
    virtual int32_t duration() const = 0;   // GetMovieDuration
    virtual int32_t timeScale() const = 0;  // GetMovieTimeScale
    virtual void setTime(int32_t time) = 0; // SetMovieTimeValue
    virtual void task() {}                  // MoviesTask with no time allowance
    // GetUserDataText for the first item of a four-character type: 0 and the
    // text, or non-zero when the movie has no such item.
    virtual int userDataText(std::string_view type, std::string& text) const = 0;
    // A tag by its plain name ("REPLAYGAIN_TRACK_GAIN", "iTunNORM"); "" when missing.
    virtual std::string tag(const std::string& /*key*/) const { return {}; }
    // The song's own level as a linear factor; set before start it applies from the first
    // sample.
    virtual void setGain(float /*factor*/) {}

    // Gapless playback: `next` (or nothing) takes the place of the movie lined up to play on
    // from this movie's last sample. False, and `next` dropped, when the one lined up before
    // has taken over already. A movie layer that cannot join songs drops it, and the player
    // starts the next song itself. With `fadeSeconds` the two crossfade over that time where
    // the movie layer can, else they join gaplessly.
    virtual bool setNextMovie(std::unique_ptr<PlayerMovie> /*next*/, double /*fadeSeconds*/) {
        return true;
    }
    virtual std::unique_ptr<PlayerMovie> takeNextMovie() { return nullptr; }
    // setGain for the next movie, which stays where it is: lined up, or playing already.
    virtual void setNextGain(float /*factor*/) {}
    // True once the next movie plays: the player takes it and makes it the current one.
    virtual bool handedOver() const { return false; }
};

// Opens files as movies.
class MovieOpener {
public:
    virtual ~MovieOpener() = default;
    // Nullptr when the file cannot be opened as a movie.
    virtual std::unique_ptr<PlayerMovie> open(const std::string& path) = 0;
    // False when opening this file would disturb the movie that plays, so that it is opened
    // only once that one has ended.
    virtual bool opensAlongside(const std::string& /*path*/) { return true; }
    // The newest played frames as interleaved stereo, oldest first, for a
    // visualizer; frames not yet played read as silence. Returns frames.
    virtual int copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const = 0;
};

} // namespace quavera
