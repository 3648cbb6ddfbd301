#pragma once
// The player: plays the songs of the list in which playback started one after
// another through the movie view, joining them gaplessly where the movie layer
// can, with play/pause, next, previous, shuffle and repeat, a tick that
// notices a song's end and moves the position sliders, and a refresh of the
// time display; plus seeking, volume, loudness and play statistics.
// Outside code reads the state through the accessors and changes it only
// through the operations.

#include "app/library/SongObj.h"
#include "app/playback/Crossfade.h"
#include "app/playback/MovieView.h"
#include "app/playback/PlayQueue.h"
#include "app/playback/PlayStats.h"
#include "app/playback/PlayerControls.h"
#include "app/playback/SongFileCheck.h"
#include "platform/audio/Loudness.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quavera {

class Player {
public:
    // `records` is the shown list (the song table's rows). Starting a song from
    // it copies it: that copy is the playing list until a song of another list
    // starts. `files` says whether songs' files are there.
    Player(PlayerOutlets& outlets, SongList& records, MovieOpener& movies, SongFileCheck& files);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starting songs. `sender` is the song table only for its double action:
    // then a double click on no row does nothing. A song the user chose that
    // cannot be played is named, and nothing else starts; playing on (next,
    // previous, the end of a song) passes over songs that cannot be played, and
    // stops after a whole pass that found none.
    void playSelected(const TableControl* sender);
    // Makes `songs` the playing list, whatever is shown, and starts its song at `index`, as a
    // chosen song starts (an album of the grid, played in its track order).
    void playList(SongList songs, int32_t index = 0);
    void play_pause();
    void stop();
    // Stops and stays stopped until a song is started again: the tick ends too,
    // so the unloaded movie is not taken for a song that ended.
    void stopAndStayStopped();
    void nextSong();
    void prevSong();
    void tick();
    // Shuffle and repeat, shown by their buttons; a change applies from the next song on.
    bool shuffle() const { return shuffle_; }
    bool repeat() const { return repeat_; }
    void setShuffle(bool on);
    void setRepeat(bool on);
    // Songs taken out of the list that plays: they no longer come next.
    void removeFromPlayingList(const SongList& removed);

    // Up Next and the history. Next (and the end of a song) plays Up Next's first song, else
    // the playing list's next; shuffle and repeat apply to the playing list only. Previous
    // within the first seconds of a song walks the history back, later it starts the song
    // again. The queue may be edited at any time: the song lined up to follow is chosen again
    // at the next tick.
    PlayQueue& queue() { return queue_; }
    const PlayQueue& queue() const { return queue_; }
    // Whether the loaded song came from Up Next rather than the playing list.
    bool playsFromUpNext() const { return currentFromQueue_; }
    static constexpr int32_t restartAfterSeconds = 3;
    // The playing list's songs that play after Up Next, with their indexes in it; at most
    // `atMost`, into the next pass with repeat once it is drawn.
    std::vector<std::pair<SongRef, int>> songsAhead(std::size_t atMost);
    // A double click in the Up Next panel. A song of Up Next is taken out of it and plays; a
    // song of the history plays again as one of Up Next would; with a song ahead the playing
    // list goes on from it.
    void playQueuedAt(int index);
    void playHistoryAt(int index);
    void playAheadAt(int listIndex);

    void setPlayStatsListener(PlayStatsListener* listener) { stats_ = listener; }
    // Told each time a song starts and the windows show it.
    void setSongShownListener(std::function<void(const SongRef&)> listener) {
        songShown_ = std::move(listener);
    }
    // Told each time the position is moved (a slider, the media controls, a line of the lyrics,
    // a song started again), with the position it moved to: a jump is no listening time.
    void setSeekListener(std::function<void(int32_t frames)> listener) {
        seeked_ = std::move(listener);
    }
    // Reaches the loaded song at once and the one prepared to follow it, where it is.
    void setLoudnessSettings(const LoudnessSettings& settings);
    const LoudnessSettings& loudnessSettings() const { return loudness_; }
    // From the next join on; the one lined up now is lined up again.
    void setCrossfadeSettings(const CrossfadeSettings& settings);
    const CrossfadeSettings& crossfadeSettings() const { return crossfade_; }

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
    // Position of the current song in the playing list.
    int32_t cSR() const { return cSR_; }
    const SongList& playingList() const { return playingList_; }
    // Set when a whole pass found no song that could be played.
    bool foundNothingPlayable() const { return nothingPlayable_; }
    // While the song to play on with is looked for off the interface thread.
    bool isLookingForASong() const { return !lookingAt_.empty(); }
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

    // A song of the playing list that playing on may start: its index, and whether it is
    // reached in the next pass of the order.
    struct Candidate {
        int32_t index;
        bool nextPass;
    };

    void setStatusImage(std::string_view imageName);
    // The user chose the song at `index` of `list` (the shown list, or a list given to play).
    void startChosen(const SongList& list, int32_t index);
    // Makes `list` the playing list and starts its song at `index`.
    void startFromList(const SongList& list, int32_t index);
    // Plays on from the current place, forward or back, through one pass of the order when
    // `wrap` (or repeat), else to its end.
    void playOn(bool forward, bool wrap);
    std::vector<Candidate> candidatesAfterCurrent(bool forward, bool wrap);
    // Starts the next candidate when its file is there and it plays; else hands the ones after
    // it to the file check.
    void tryNextCandidate();
    void lookFurther();
    void foundPresent(int found);
    void foundNothing();
    void stopLooking();
    // Songs were taken out of the playing list while looking: the rest are looked at anew.
    void lookAgainAfterRemoval(const std::vector<int32_t>& newIndex);
    void moveTo(const Candidate& candidate);
    // The history's entry for the song that played last; the next load does not repeat it.
    void rememberHeard();
    // Starts a song from outside the playing list, which stays where it is.
    void startOutsideList(const SongRef& song);
    // Starts Up Next's first song that plays; false when none is left.
    bool playUpNext();
    // Starts the newest song of the history that is there; false when none is.
    bool goBackInHistory();
    int32_t indexInPlayingList(const PlayedSong& played) const;
    bool upcomingIsPrepared();
    // `remember`: the song that played before goes to the history.
    bool load(bool remember = true);
    void showCurrentSong(const std::string& theSongName);
    // What follows the end of the loaded song, decided in this one place.
    void songEnded();
    void endOfList();
    void followHandOver();

    // The play order: positions of the playing list, shuffled or not.
    void ensureOrder();
    std::vector<int32_t> drawOrder(int32_t first, int32_t notFirst);
    void newOrder(int32_t first, int32_t notFirst);
    // Back to the first place, of a new order when shuffled.
    void beginNextPass();
    // The playing list's index of the song at a place of the order; place count() is the
    // first of the next shuffled order.
    int32_t songIndexAt(int32_t place) const;
    // The place of the song that plays after the current one, or -1; count() for the first
    // song of the next shuffled order.
    int32_t upcomingPlace();
    void prepareNext();
    double fadeInto(const SongRef& next, const PlayerMovie& nextMovie) const;
    void dropPrepared();
    std::unique_ptr<PlayerMovie> openSong(const SongRef& song);
    static LoudnessTags loudnessTagsOf(const PlayerMovie& movie);
    void applyLoudness(PlayerMovie& movie) const;
    void markUnplayable();
    void cannotPlay();

    void countListening(bool reachedEnd);
    void countIfHeardEnough();
    void applyVolume(float level, int sliderValue);
    Timer schedule(int milliseconds, void (Player::*operation)());
    int32_t indexOfSong() const;
    int32_t count() const;
    void setPlayImages(const char* imageName);

    PlayerOutlets& o_;
    SongList& records_;
    MovieOpener& movies_;
    SongFileCheck& files_;

    MovieView audioPlayer_;
    std::uint8_t playing_ = 0;
    std::uint8_t paused_ = 0;
    SongRef song_;
    int32_t cSR_ = 0;
    float volume_ = 1.0f;
    SongList playingList_;
    std::vector<int32_t> order_;
    std::vector<int32_t> nextOrder_; // drawn ahead at the end of a shuffled order with repeat
    int32_t place_ = 0;              // in order_
    bool orderShuffled_ = false;
    bool shuffle_ = false;
    bool repeat_ = false;
    std::mt19937 random_{std::random_device{}()};
    bool nothingPlayable_ = false;
    // Playing on: the candidates in the order they are looked at, the next one to look at,
    // whether they make a whole pass, and why those passed over did not play.
    std::vector<Candidate> lookingAt_;
    size_t nextLook_ = 0;
    bool lookingAtWholePass_ = false;
    bool passedOverMissing_ = false;
    SongRef prepared_; // the song given to the movie layer to follow the current one
    int32_t preparedPlace_ = -1;
    bool preparedFromQueue_ = false;
    PlayQueue queue_;
    bool currentFromQueue_ = false;
    int32_t heardIndex_ = -1;       // the heard song's place in the playing list, -1 from Up Next
    LoudnessTags preparedLoudness_; // of the prepared song
    PlayStatsListener* stats_ = nullptr;
    std::function<void(const SongRef&)> songShown_;
    std::function<void(int32_t)> seeked_;
    SongRef heardSong_;   // the song whose listening is being measured
    bool counted_ = true; // the current start has been counted
    LoudnessSettings loudness_;
    CrossfadeSettings crossfade_;
    Timer timer_;                  // empty when no tick is scheduled
    Timer timeTick_;               // empty until the first song starts
    std::uint8_t isDirection_ = 0; // 0 elapsed, else remaining
};

} // namespace quavera
