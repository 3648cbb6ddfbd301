#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace quavera {

class MprisPlayer;
class MprisTrackList;

// The player on the session bus as org.mpris.MediaPlayer2.quavera, the way desktops show
// it and deliver the media keys. The player has no change signals, so its state is looked
// at a few times a second and every change is announced (PropertiesChanged, Seeked when
// the position jumps, and the track list's own signals).
class Mpris : public QObject {
    Q_OBJECT
public:
    explicit Mpris(MediaPlayerControls& player, QObject* parent = nullptr);
    ~Mpris() override;

    // Registers on the user's session bus. Without one the player goes on without MPRIS and
    // the log says so, once.
    bool start();
    // The same on the given bus connection (tests).
    bool start(const QDBusConnection& connection);
    bool isRegistered() const { return registered_; }
    const QString& serviceName() const { return serviceName_; }

    // Announces what changed since the last look.
    void checkForChanges();

private:
    void announce(const QVariantMap& changed);
    void noticeJump(bool sameSong);

    MediaPlayerControls& player_;
    void announceTrackList();

    MprisPlayer* playerAdaptor_ = nullptr;
    MprisTrackList* trackListAdaptor_ = nullptr;
    QDBusConnection connection_;
    QString serviceName_;
    bool registered_ = false;
    QTimer watch_;
    QVariantMap last_;
    QList<QDBusObjectPath> lastTracks_;
    qint64 lastPosition_ = 0;
    QElapsedTimer sinceLastLook_;
};

} // namespace quavera
