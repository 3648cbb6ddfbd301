/*
 * Serves the MPRIS track list from the player's current list, fetched anew on each call, so no
 * copy can go stale here. Clients name tracks by object path, while the player edits Up Next by
 * row; upNextRow translates between the two for adding, removing and jumping.
 */
#include "app/desktop/MprisTrackList.h"

#include "app/desktop/MprisProperties.h"

#include <QDBusMetaType>
#include <QLoggingCategory>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(trackListLog, "quavera.desktop")
}

MprisTrackList::MprisTrackList(QObject* object, MediaPlayerControls& player)
    : QDBusAbstractAdaptor(object), player_(player) {
    // QtDBus can only marshal the reply of GetTracksMetadata once this list type is registered.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

QList<QDBusObjectPath> MprisTrackList::tracks() const {
    return mpris::trackIds(player_);
}

int MprisTrackList::upNextRow(const QDBusObjectPath& id) const {
    const std::vector<SongInfo> list = player_.trackList();
    // A current song takes entry 0 and is no row of Up Next. With A playing and B, C queued, C is
    // entry 2 and so row 1.
    const size_t first = player_.currentSong() ? 1 : 0;
    for (size_t i = first; i < list.size(); ++i)
        if (mpris::trackId(list[i]) == id)
            return int(i - first);
    return -1;
}

// Answers in the order asked; an id the list does not hold is skipped, so the reply can be shorter
// than the request.
QList<QVariantMap> MprisTrackList::GetTracksMetadata(const QList<QDBusObjectPath>& TrackIds) {
    const std::vector<SongInfo> list = player_.trackList();
    QList<QVariantMap> found;
    for (const QDBusObjectPath& id : TrackIds) {
        for (const SongInfo& song : list) {
            if (mpris::trackId(song) == id) {
                found.append(mpris::songMetadata(song));
                break;
            }
        }
    }
    return found;
}

void MprisTrackList::AddTrack(const QString& Uri, const QDBusObjectPath& AfterTrack,
                              bool SetAsCurrent) {
    const std::optional<QString> path = mpris::readableFileOfUri(Uri);
    if (!path) {
        qCInfo(trackListLog, "AddTrack refused: %s is no readable local file", qUtf8Printable(Uri));
        return;
    }
    const std::vector<SongInfo> list = player_.trackList();
    const int queued = int(list.size()) - (player_.currentSong() ? 1 : 0);
    // Starts as the end of Up Next, the place for an unknown AfterTrack. With two queued it is 2;
    // after row 0 it becomes 1.
    int position = queued;
    if (AfterTrack.path() == QLatin1String(mpris::kNoTrack) ||
        AfterTrack == mpris::trackId(player_.currentSong())) {
        position = 0;
    } else if (const int row = upNextRow(AfterTrack); row >= 0) {
        position = row + 1;
    }
    player_.queueFile(*path, position, SetAsCurrent);
}

void MprisTrackList::RemoveTrack(const QDBusObjectPath& TrackId) {
    if (const int row = upNextRow(TrackId); row >= 0)
        player_.removeQueued(row);
}

void MprisTrackList::GoTo(const QDBusObjectPath& TrackId) {
    if (const int row = upNextRow(TrackId); row >= 0)
        player_.playQueued(row);
}

} // namespace quavera
