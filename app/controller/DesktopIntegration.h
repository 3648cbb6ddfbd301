#pragma once
// The player as the desktop reaches it: MPRIS on the session bus and the media keys, both
// through the controller's own operations.

#include "app/coverart/CoverCache.h"
#include "app/desktop/MediaKeys.h"
#include "app/desktop/MediaPlayerControls.h"
#include "app/desktop/Mpris.h"
#include "app/desktop/SongNotifier.h"
#include "app/library/SongObj.h"

namespace quavera {

class Controller;

class ControllerMediaControls final : public MediaPlayerControls {
public:
    explicit ControllerMediaControls(Controller& controller) : c_(controller) {}

    PlaybackState playbackState() const override;
    std::optional<SongInfo> currentSong() const override;
    bool hasShownSongs() const override;
    std::int32_t movieTime() const override;
    std::int32_t movieDuration() const override;
    std::int32_t timeScale() const override;
    float volume() const override;
    bool shuffle() const override;
    bool repeat() const override;

    void play_pause() override;
    void nextSong() override;
    void prevSong() override;
    void stop() override;
    void seekTo(std::int32_t time) override;
    void setVolumeLevel(float volume) override;
    void setShuffle(bool on) override;
    void setRepeat(bool on) override;
    void openFiles(const QStringList& paths) override;
    std::vector<SongInfo> trackList() const override;
    bool queueFile(const QString& path, int position, bool play) override;
    void removeQueued(int position) override;
    void playQueued(int position) override;
    bool hasFocus() const override;
    void raise() override;
    void quit() override;

private:
    // The cached cover of the song last asked about, so that looking at the same song again
    // and again asks the cache once.
    QString coverFileOf(const QString& songPath) const;
    SongInfo infoOf(const SongObj& song) const;

    Controller& c_;
    mutable coverart::CoverCache covers_{coverart::CoverCache::defaultDirectory()};
    mutable QString coveredSong_;
    mutable QString coverFile_;
};

// Starts them for the running application; MPRIS and notifications only when there is a
// session bus.
class DesktopIntegration {
public:
    explicit DesktopIntegration(Controller& controller);
    ~DesktopIntegration();

    // The window in use to the front, as MPRIS Raise does.
    void bringToFront() { controls_.raise(); }

private:
    ControllerMediaControls controls_;
    Mpris mpris_{controls_};
    MediaKeys keys_{controls_};
    SongNotifier notifier_;
};

} // namespace quavera
