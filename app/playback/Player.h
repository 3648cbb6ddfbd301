#pragma once
// The player: plays the songs of the shown list one after another through the
// movie view, with play/pause, next, previous, shuffle and repeat, a tick that
// notices a song's end and moves the position sliders, and a refresh of the
// time display; plus seeking and volume.

#include "app/library/SongObj.h"
#include "app/playback/MovieView.h"
#include "app/playback/PlayerControls.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quavera {

class Player {
public:
    // `records` is the shown list (the song table's rows); it is read at each
    // use, never copied.
    Player(PlayerOutlets& outlets, SongList& records, MovieOpener& movies);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starting songs. `sender` is the song table only for its double action:
    // then a double click on no row does nothing.
    void playSelected(const TableControl* sender);
    void play(const std::string& path, const std::string& theSongName);
    void play_pause();
    void stop();
    void nextSong();
    void prevSong();
    void tick();

    // Time, seeking and volume.
    int32_t movieTime() const;
    int32_t movieDuration() const;
    int32_t timeScale() const;
    int32_t timeAsSec() const;
    std::string timeScaleAsString() const;
    static std::string makeTime(int32_t n);
    void refreshTime();
    void changeDirection();
    void setMovieTime();
    void setMovieTimeM();
    void changeVolume(const SliderControl& sender);
    void suVolume(int senderTag);
    // The first text item of a four-character user-data type ("©nam" title,
    // "©ART" artist, "©alb" album) of a movie; "" when missing.
    static std::string GetField(std::string_view type, const PlayerMovie* ud);

    // For a visualizer: the newest played frames as interleaved stereo.
    int copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const;

    // Decodes the current song of a format the movie layer cannot open into
    // `decodedFile`; set by the controller.
    std::function<void(const std::string& plugInName)> LaunchPlugIn;
    std::string decodedFile;

    // Timers are deleted later, never inside their own timeout.
    struct DeleteLater {
        void operator()(QTimer* timer) const;
    };
    using Timer = std::unique_ptr<QTimer, DeleteLater>;

    MovieView audioPlayer;
    std::unique_ptr<PlayerMovie> cSong; // empty outside play()
    std::uint8_t playing = 0;
    std::uint8_t paused = 0;
    SongRef song;
    int32_t cSR = 0;
    float volume = 1.0f;
    Timer timer;                  // tick, every 0.1 s; empty when none is scheduled
    Timer timeTick;               // refresh of the time display, every 1.0 s
    std::uint8_t isDirection = 0; // 0 elapsed, else remaining

private:
    void setStatusImage(std::string_view imageName);
    void startRecordAt(int32_t row);
    Timer schedule(int milliseconds, void (Player::*operation)());
    int32_t indexOfSong() const;
    int32_t count() const;

    PlayerOutlets& o_;
    SongList& records_;
    MovieOpener& movies_;
};

} // namespace quavera
