/*
 * Stands in for the real player where media keys and MPRIS are tested: operations append a line of
 * text to `calls`, which a test compares with the lines it expects. Queries answer straight from
 * the public fields, so a value the test sets is seen by the next query. Seeking and the volume,
 * shuffle and repeat setters also store their value, while operations such as play_pause() and
 * playQueued() leave only their line and change no state. Queued files do change `upNext`, which
 * trackList() shows after the current song.
 */
#pragma once
// A player that records the operations it is asked for, with state the test sets.

#include "app/desktop/MediaPlayerControls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quavera::test {

class FakeMediaPlayer : public MediaPlayerControls {
public:
    PlaybackState state = PlaybackState::Stopped;
    std::optional<SongInfo> song;
    bool shownSongs = true;
    std::int32_t time = 0;
    std::int32_t duration = 0;
    // Units per second for `time` and `duration`; it stays 0 until loadSong() or the test sets it.
    std::int32_t scale = 0;
    float vol = 1.0f;
    bool shuffleOn = false;
    bool repeatOn = false;
    bool focused = false;
    std::vector<SongInfo> upNext;
    // Each queued file takes the next number, so the first one becomes track 500, clear of the
    // small IDs the tests give their own songs.
    std::int64_t nextTrackID = 500;
    std::vector<std::string> calls;

    // A song of 200 s at 44100 units per second, 10 s in, in the given state.
    void loadSong(PlaybackState s) {
        state = s;
        // The song's own length of 230000 ms differs from the 200 s set as `duration` below, so
        // the two sources can be told apart.
        song = SongInfo{QStringLiteral("Dancing Queen"),
                        QStringLiteral("ABBA"),
                        QStringLiteral("Gold"),
                        QStringLiteral("/music/a b.mp3"),
                        17,
                        80,
                        230000,
                        QString()};
        scale = 44100;
        duration = 200 * 44100;
        time = 10 * 44100;
    }

    PlaybackState playbackState() const override { return state; }
    std::optional<SongInfo> currentSong() const override { return song; }
    bool hasShownSongs() const override { return shownSongs; }
    std::int32_t movieTime() const override { return time; }
    std::int32_t movieDuration() const override { return duration; }
    std::int32_t timeScale() const override { return scale; }
    float volume() const override { return vol; }
    bool shuffle() const override { return shuffleOn; }
    bool repeat() const override { return repeatOn; }

    void play_pause() override { calls.push_back("play_pause"); }
    void nextSong() override { calls.push_back("nextSong"); }
    void prevSong() override { calls.push_back("prevSong"); }
    void stop() override { calls.push_back("stop"); }
    void seekTo(std::int32_t t) override {
        calls.push_back("seekTo " + std::to_string(t));
        time = t;
    }
    void setVolumeLevel(float v) override {
        // std::to_string writes six decimals, so 0.5 is recorded as "setVolumeLevel 0.500000".
        calls.push_back("setVolumeLevel " + std::to_string(v));
        vol = v;
    }
    void setShuffle(bool on) override {
        calls.push_back(on ? "setShuffle on" : "setShuffle off");
        shuffleOn = on;
    }
    void setRepeat(bool on) override {
        calls.push_back(on ? "setRepeat on" : "setRepeat off");
        repeatOn = on;
    }
    void openFiles(const QStringList& paths) override {
        // One call makes one line however many paths it has, joined by a bar.
        calls.push_back("openFiles " + paths.join(QLatin1Char('|')).toStdString());
    }
    // The track list is the song and `upNext`; a queued file joins it as a song named by
    // its file.
    std::vector<SongInfo> trackList() const override {
        std::vector<SongInfo> list;
        if (song)
            list.push_back(*song);
        list.insert(list.end(), upNext.begin(), upNext.end());
        return list;
    }
    bool queueFile(const QString& path, int position, bool play) override {
        // The position is recorded as the caller gave it, before it is clamped below.
        calls.push_back("queueFile " + path.toStdString() + " at " + std::to_string(position) +
                        (play ? " play" : ""));
        SongInfo queued{path.section(QLatin1Char('/'), -1), {}, {}, path, nextTrackID++, 0, 0, {}};
        // With one song in `upNext`, position 3 is clamped to 1 and the file goes to the end; an
        // iterator past the end would be undefined behaviour.
        upNext.insert(upNext.begin() + std::clamp<int>(position, 0, int(upNext.size())), queued);
        return true;
    }
    void removeQueued(int position) override {
        calls.push_back("removeQueued " + std::to_string(position));
        // The position must name an existing entry, since nothing is clamped here.
        upNext.erase(upNext.begin() + position);
    }
    void playQueued(int position) override {
        calls.push_back("playQueued " + std::to_string(position));
    }
    bool hasFocus() const override { return focused; }
    void raise() override { calls.push_back("raise"); }
    void quit() override { calls.push_back("quit"); }
};

} // namespace quavera::test
