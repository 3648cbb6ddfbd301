/*
 * Declares the adaptor through which Qt D-Bus exposes the player: properties become readable or
 * writable values, public slots become callable methods, and Seeked becomes a bus signal. Names in
 * capitals are what clients see, so renaming one changes the interface. Times are in microseconds
 * throughout, unlike the movie units of MediaPlayerControls.
 */
#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace quavera {

// org.mpris.MediaPlayer2.Player over the player's own operations. Next and Previous start
// the song they reach, as the toolbar's buttons do, also from pause.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canControlSongs)
    Q_PROPERTY(bool CanGoPrevious READ canControlSongs)
    Q_PROPERTY(bool CanPlay READ canControlSongs)
    Q_PROPERTY(bool CanPause READ canControlSongs)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    // object is both parent and exported object; player is held by reference and must outlive the
    // adaptor.
    MprisPlayer(QObject* object, MediaPlayerControls& player);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    // The player plays at its one rate; other rates are ignored.
    double rate() const { return 1.0; }
    void setRate(double) {}
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    // Stands behind four properties, so next, previous, play and pause are offered or withheld
    // together.
    bool canControlSongs() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Offset is relative to the current position, while SetPosition takes an absolute one.
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri);

Q_SIGNALS:
    // Emitted by moveTo and also by Mpris when it notices a jump made elsewhere.
    void Seeked(qlonglong Position);

private:
    // Does not check canSeek itself; callers do so first.
    void moveTo(qlonglong microseconds);

    MediaPlayerControls& player_;
};

} // namespace quavera
