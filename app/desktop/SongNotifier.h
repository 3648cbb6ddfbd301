#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <functional>

namespace quavera {

// A desktop notification (org.freedesktop.Notifications) when a new song starts: its title,
// artist and album with its cover art. Each replaces the one before, so a run of songs
// leaves one notice on screen. None while a Quavera window has the focus (the song is in
// plain sight there) or while the user has turned them off.
class SongNotifier : public QObject {
    Q_OBJECT
public:
    using Enabled = std::function<bool()>;

    SongNotifier(MediaPlayerControls& player, Enabled enabled, QObject* parent = nullptr);

    // On the user's session bus; false without one.
    bool start();
    // On the given bus connection (tests).
    void start(const QDBusConnection& connection);

    // Sends a notice when a song has started since the last look.
    void checkForNewSong();

private:
    void notify(const SongInfo& song);

    MediaPlayerControls& player_;
    Enabled enabled_;
    QDBusConnection connection_;
    QTimer watch_;
    QString lastSongKey_;
    uint shownId_ = 0;
};

} // namespace quavera
