#pragma once

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

namespace quavera {

// org.mpris.MediaPlayer2.TrackList: the song that plays and Up Next. A track added goes into
// Up Next: after the playing track (or with NoTrack) at its front, after a track of Up Next
// behind that one, after a track the list does not hold at its end.
class MprisTrackList : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.TrackList")
    Q_PROPERTY(QList<QDBusObjectPath> Tracks READ tracks)
    Q_PROPERTY(bool CanEditTracks READ canEditTracks)

public:
    MprisTrackList(QObject* object, MediaPlayerControls& player);

    QList<QDBusObjectPath> tracks() const;
    bool canEditTracks() const { return true; }

public Q_SLOTS:
    QList<QVariantMap> GetTracksMetadata(const QList<QDBusObjectPath>& TrackIds);
    void AddTrack(const QString& Uri, const QDBusObjectPath& AfterTrack, bool SetAsCurrent);
    void RemoveTrack(const QDBusObjectPath& TrackId);
    void GoTo(const QDBusObjectPath& TrackId);

Q_SIGNALS:
    void TrackListReplaced(const QList<QDBusObjectPath>& Tracks,
                           const QDBusObjectPath& CurrentTrack);
    void TrackAdded(const QVariantMap& Metadata, const QDBusObjectPath& AfterTrack);
    void TrackRemoved(const QDBusObjectPath& TrackId);

private:
    // The row of Up Next a track id names, or -1; the playing song's id names no row.
    int upNextRow(const QDBusObjectPath& id) const;

    MediaPlayerControls& player_;
};

} // namespace quavera
