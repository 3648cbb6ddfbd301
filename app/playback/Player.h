#pragma once
// The player: plays the songs of the shown list one after another through the
// movie view, with play/pause, next, previous, shuffle and repeat, a tick that
// notices a song's end and moves the position sliders, and a refresh of the
// time display; plus seeking and volume.
// Outside code reads the state through the accessors and changes it only
// through the operations.

#include "app/library/SongObj.h"
#include "app/playback/MovieView.h"
#include "app/playback/PlayerControls.h"
#include "app/playback/SongDecoder.h"

#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quavera {

class Player {
public:
    // `records` is the shown list (the song table's rows); it is read at each
    // use, never copied. TTA songs are played from what `decoder` makes of them.
    Player(PlayerOutlets& outlets, SongList& records, MovieOpener& movies, SongDecoder& decoder);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starting songs. `sender` is the song table only for its double action:
    // then a double click on no row does nothing.
    void playSelected(const TableControl* sender);
    void play(const std::string& path, const std::string& theSongName);
    void play_pause();
    void stop();
    // Stops and stays stopped until a song is started again: the tick ends too,
    // so the unloaded movie is not taken for a song that ended.
    void stopAndStayStopped();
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
    // Moves the loaded movie to `frames` (movie time units); its state stays.
    void seekTo(int32_t frames);
    // Stores the volume, 0.0 to 1.0, gives it to the movie and moves both
    // volume sliders to it.
    void setVolumeLevel(float level);
    // The slider actions: the operations above with the value of their slider.
    void setMovieTime();
    void setMovieTimeM();
    void changeVolume(const SliderControl& sender);
    void suVolume(int senderTag);
    // The first text item of a four-character user-data type ("©nam" title,
    // "©ART" artist, "©alb" album) of a movie; "" when missing.
    static std::string GetField(std::string_view type, const PlayerMovie* ud);

    // For a visualizer: the newest played frames as interleaved stereo.
    int copyRecentSamples(float* stereoOut, int frames, int* sampleRate) const;

    // The state, for the windows, the desktop's media controls and tests.
    bool playing() const { return playing_ != 0; }
    bool paused() const { return paused_ != 0; }
    // The song loaded or last loaded; empty until the first song starts.
    const SongRef& song() const { return song_; }
    // Position of the current song in the shown list when it started.
    int32_t cSR() const { return cSR_; }
    float volume() const { return volume_; }
    bool showsRemainingTime() const { return isDirection_ != 0; }
    const PlayerMovie* movie() const { return audioPlayer_.movie(); }
    // The tick (every 0.1 s) and the time display's refresh (every 1.0 s);
    // null when not scheduled.
    const QTimer* tickTimer() const { return timer_.get(); }
    const QTimer* refreshTimer() const { return timeTick_.get(); }

private:
    // Timers are deleted later, never inside their own timeout.
    struct DeleteLater {
        void operator()(QTimer* timer) const;
    };
    using Timer = std::unique_ptr<QTimer, DeleteLater>;

    void setStatusImage(std::string_view imageName);
    void startRecordAt(int32_t row);
    // What follows the end of the loaded song, decided in this one place; true
    // when the tick ends here.
    bool songEnded();
    void applyVolume(float level, int sliderValue);
    Timer schedule(int milliseconds, void (Player::*operation)());
    int32_t indexOfSong() const;
    int32_t count() const;

    PlayerOutlets& o_;
    SongList& records_;
    MovieOpener& movies_;
    SongDecoder& decoder_;

    MovieView audioPlayer_;
    std::uint8_t playing_ = 0;
    std::uint8_t paused_ = 0;
    SongRef song_;
    int32_t cSR_ = 0;
    float volume_ = 1.0f;
    Timer timer_;                  // empty when no tick is scheduled
    Timer timeTick_;               // empty until the first song starts
    std::uint8_t isDirection_ = 0; // 0 elapsed, else remaining
};

} // namespace quavera
