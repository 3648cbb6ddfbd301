#pragma once
// The values MPRIS shows of the player, in the units and forms the interface prescribes.

#include "app/desktop/MediaPlayerControls.h"

#include <QDBusObjectPath>
#include <QVariantMap>

namespace quavera::mpris {

inline constexpr const char* kServiceName = "org.mpris.MediaPlayer2.quavera";
inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
inline constexpr const char* kTrackListInterface = "org.mpris.MediaPlayer2.TrackList";
inline constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
// The desktop file's base name.
inline constexpr const char* kDesktopEntry = "quavera";

QString playbackStatus(PlaybackState state);
// The repeat button as a loop status: on repeats the list ("Playlist").
QString loopStatus(bool repeat);
// The repeat state a loop status asks for; nothing for "Track", which the player cannot do.
std::optional<bool> repeatForLoopStatus(const QString& status);

// Movie time units and microseconds; no time scale (no movie) gives 0.
qint64 toMicroseconds(std::int64_t units, std::int32_t timeScale);
std::int32_t toMovieTime(qint64 microseconds, std::int32_t timeScale);

qint64 position(const MediaPlayerControls& player);
// The loaded movie's duration, else the song's time in the library.
qint64 length(const MediaPlayerControls& player);
bool canSeek(const MediaPlayerControls& player);

QDBusObjectPath trackId(const std::optional<SongInfo>& song);
QVariantMap metadata(const MediaPlayerControls& player);
// A song of the track list, its length from the library.
QVariantMap songMetadata(const SongInfo& song);
QList<QDBusObjectPath> trackIds(const MediaPlayerControls& player);

// How a track list became another: one track added or removed, or anything else (replaced).
struct TrackListChange {
    enum class Kind { None, Added, Removed, Replaced };
    Kind kind = Kind::None;
    int index = -1; // of the track added (in after) or removed (in before)
};
TrackListChange trackListChange(const QList<QDBusObjectPath>& before,
                                const QList<QDBusObjectPath>& after);

// The local file an OpenUri names; nothing for other schemes and other hosts.
std::optional<QString> localFileOfUri(const QString& uri);
// The same, only for a regular file that can be read: what AddTrack accepts.
std::optional<QString> readableFileOfUri(const QString& uri);

// The Player interface's properties whose changes are signalled (Position is not).
QVariantMap signalledProperties(const MediaPlayerControls& player);
// The entries of after that differ from before.
QVariantMap changedProperties(const QVariantMap& before, const QVariantMap& after);

} // namespace quavera::mpris
