#pragma once
// What the desktop's media controls (MPRIS, the media keys) read from the player and ask of
// it. Every command is one of the player's own operations.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace quavera {

enum class PlaybackState { Stopped, Playing, Paused };

// The current song's record.
struct SongInfo {
    QString name;
    QString artist;
    QString album;
    QString fpath;
    std::optional<std::int64_t> trackID; // when the record holds a whole number
    double rating = 0;                   // 0 to 100
    std::int64_t timeMs = 0;             // the library's "time"
    QString artPath;                     // the cached scaled cover; empty without art
};

class MediaPlayerControls {
public:
    virtual ~MediaPlayerControls() = default;

    virtual PlaybackState playbackState() const = 0;
    // The song loaded or last loaded; none before the first song.
    virtual std::optional<SongInfo> currentSong() const = 0;
    // Whether the shown list has songs to play.
    virtual bool hasShownSongs() const = 0;
    // The loaded movie's time and duration in its units, and its units per second; 0 each
    // without a movie.
    virtual std::int32_t movieTime() const = 0;
    virtual std::int32_t movieDuration() const = 0;
    virtual std::int32_t timeScale() const = 0;
    virtual float volume() const = 0; // 0.0 to 1.0
    virtual bool shuffle() const = 0;
    virtual bool repeat() const = 0;

    virtual void play_pause() = 0;
    virtual void nextSong() = 0;
    virtual void prevSong() = 0;
    // Stops as the player does after the last song: nothing plays until asked again.
    virtual void stop() = 0;
    // Moves the loaded song to time, in its units; playing or paused stays so.
    virtual void seekTo(std::int32_t time) = 0;
    // Stores the volume and shows it on the volume sliders (as volume × 100).
    virtual void setVolumeLevel(float volume) = 0;
    virtual void setShuffle(bool on) = 0;
    virtual void setRepeat(bool on) = 0;
    // Plays these local files, as the command line and "Open With" hand them over.
    virtual void openFiles(const QStringList& paths) = 0;
    // The track list: the song loaded (when there is one), then Up Next in its order.
    virtual std::vector<SongInfo> trackList() const = 0;
    // Lines up the song of a local file (the library's song for it, else the file added as
    // openFiles adds it) before row `position` of Up Next; `play` starts it at once. False
    // when the file is no song that can be added.
    virtual bool queueFile(const QString& path, int position, bool play) = 0;
    // The song at `position` of Up Next: taken out, or played now.
    virtual void removeQueued(int position) = 0;
    virtual void playQueued(int position) = 0;
    // Whether one of the application's windows has the keyboard focus.
    virtual bool hasFocus() const = 0;
    // Brings the window in use (main window or mini player) to the front.
    virtual void raise() = 0;
    virtual void quit() = 0;
};

} // namespace quavera
