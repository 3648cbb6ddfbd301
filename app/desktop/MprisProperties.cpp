/*
 * Converts between the player's state and the values MPRIS uses, in functions that keep no state.
 * MprisPlayer uses them to answer clients, and Mpris uses signalledProperties, position and
 * trackIds for its snapshots, with changedProperties and trackListChange to compare them. Because
 * both sides build values here, what is announced agrees in form with what is read. Times go out
 * in microseconds and come back through toMovieTime.
 */
#include "app/desktop/MprisProperties.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace quavera::mpris {

QString playbackStatus(PlaybackState state) {
    switch (state) {
    case PlaybackState::Playing:
        return QStringLiteral("Playing");
    case PlaybackState::Paused:
        return QStringLiteral("Paused");
    case PlaybackState::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString loopStatus(bool repeat) {
    return repeat ? QStringLiteral("Playlist") : QStringLiteral("None");
}

// Inverse of loopStatus; an empty result means the player has no such mode, which differs from
// repeat being off.
std::optional<bool> repeatForLoopStatus(const QString& status) {
    if (status == QLatin1String("None"))
        return false;
    if (status == QLatin1String("Playlist"))
        return true;
    return std::nullopt;
}

qint64 toMicroseconds(std::int64_t units, std::int32_t timeScale) {
    if (timeScale <= 0)
        return 0;
    // 900 units at 600 per second are 1500000 µs. Division rounds down, so one unit becomes 1666
    // µs, which toMovieTime turns back into 0.
    return units * 1000000 / timeScale;
}

std::int32_t toMovieTime(qint64 microseconds, std::int32_t timeScale) {
    if (timeScale <= 0 || microseconds <= 0)
        return 0;
    // Whole seconds and the rest apart, so no product overflows.
    const qint64 units =
        microseconds / 1000000 * timeScale + microseconds % 1000000 * timeScale / 1000000;
    return static_cast<std::int32_t>(
        std::min<qint64>(units, std::numeric_limits<std::int32_t>::max()));
}

qint64 position(const MediaPlayerControls& player) {
    return toMicroseconds(player.movieTime(), player.timeScale());
}

qint64 length(const MediaPlayerControls& player) {
    // The movie's own duration wins; without a movie the record's milliseconds serve, with a
    // negative time taken as 0.
    if (player.timeScale() > 0)
        return toMicroseconds(player.movieDuration(), player.timeScale());
    const auto song = player.currentSong();
    return song ? std::max<std::int64_t>(song->timeMs, 0) * 1000 : 0;
}

// Position arithmetic needs a time scale, so a state other than Stopped is not enough.
bool canSeek(const MediaPlayerControls& player) {
    return player.playbackState() != PlaybackState::Stopped && player.timeScale() > 0;
}

QDBusObjectPath trackId(const std::optional<SongInfo>& song) {
    if (!song)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Path elements hold only letters, digits and '_': a negative or missing Track ID gets a
    // name of its own.
    QString element = QStringLiteral("unnumbered");
    // Track ID 12 ends in "12" and -5 in "minus5". Negating as unsigned also handles the smallest
    // 64-bit value, which has no positive signed counterpart.
    if (song->trackID)
        element = *song->trackID < 0
                      ? QStringLiteral("minus") + QString::number(0 - quint64(*song->trackID))
                      : QString::number(*song->trackID);
    return QDBusObjectPath(QStringLiteral("/org/quavera/Quavera/Track/") + element);
}

QVariantMap metadata(const MediaPlayerControls& player) {
    const auto song = player.currentSong();
    if (!song)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(song))}};
    QVariantMap map = songMetadata(*song);
    // Replaces the length songMetadata took from the record with that of the loaded movie, where
    // there is one.
    map.insert(QStringLiteral("mpris:length"), length(player));
    return map;
}

QVariantMap songMetadata(const SongInfo& song) {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(song)));
    map.insert(QStringLiteral("mpris:length"),
               qint64(std::max<std::int64_t>(song.timeMs, 0)) * 1000);
    map.insert(QStringLiteral("xesam:title"), song.name);
    // MPRIS expects a list of artists, so the single name is wrapped in one.
    map.insert(QStringLiteral("xesam:artist"), QStringList{song.artist});
    map.insert(QStringLiteral("xesam:album"), song.album);
    // A rating of 80 becomes 0.8; values outside 0 to 100 are held to the ends.
    map.insert(QStringLiteral("xesam:userRating"), std::clamp(song.rating / 100.0, 0.0, 1.0));
    map.insert(QStringLiteral("xesam:url"),
               QUrl::fromLocalFile(song.fpath).toString(QUrl::FullyEncoded));
    if (!song.artPath.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"),
                   QUrl::fromLocalFile(song.artPath).toString(QUrl::FullyEncoded));
    return map;
}

// Keeps the order of trackList, because Mpris uses an index into these ids to pick the song from
// that list.
QList<QDBusObjectPath> trackIds(const MediaPlayerControls& player) {
    QList<QDBusObjectPath> ids;
    for (const SongInfo& song : player.trackList())
        ids.append(trackId(song));
    return ids;
}

// Recognises one song added or removed and calls any other difference a replacement. From 7 8 9 to
// 7 5 8 9 the lists agree up to index 1 and again after skipping the 5, so the answer is Added at
// 1; the reverse is Removed at 1.
TrackListChange trackListChange(const QList<QDBusObjectPath>& before,
                                const QList<QDBusObjectPath>& after) {
    using Kind = TrackListChange::Kind;
    if (before == after)
        return {};
    const QList<QDBusObjectPath>& longer = after.size() > before.size() ? after : before;
    const QList<QDBusObjectPath>& shorter = after.size() > before.size() ? before : after;
    // Lists of equal length that differ, such as a reordering, end here as well.
    if (longer.size() != shorter.size() + 1)
        return {Kind::Replaced, -1};
    int at = 0;
    while (at < shorter.size() && shorter[at] == longer[at])
        ++at;
    // The longer list has exactly one entry more, so i + 1 stays within it.
    for (int i = at; i < shorter.size(); ++i)
        if (shorter[i] != longer[i + 1])
            return {Kind::Replaced, -1};
    return {after.size() > before.size() ? Kind::Added : Kind::Removed, at};
}

std::optional<QString> localFileOfUri(const QString& uri) {
    QUrl url(uri, QUrl::StrictMode);
    if (url.host() == QLatin1String("localhost"))
        url.setHost(QString());
    // file://host/... names a file on another machine.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return std::nullopt;
    return url.toLocalFile();
}

// Only a file that is there to be read as a song; a URI that names anything else (a folder,
// a device, a pipe, another machine) is refused before the library or a decoder sees it.
std::optional<QString> readableFileOfUri(const QString& uri) {
    const std::optional<QString> path = localFileOfUri(uri);
    if (!path)
        return std::nullopt;
    const QFileInfo file(*path);
    // QFileInfo follows symbolic links, so a link to a readable regular file passes.
    if (!file.isFile() || !file.isReadable())
        return std::nullopt;
    return path;
}

// Position is left out: it moves on while playing and would make every look a change. Jumps are
// told through Seeked instead.
QVariantMap signalledProperties(const MediaPlayerControls& player) {
    const bool hasSongs = player.hasShownSongs();
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus(player.playbackState())},
        {QStringLiteral("LoopStatus"), loopStatus(player.repeat())},
        {QStringLiteral("Shuffle"), player.shuffle()},
        {QStringLiteral("Volume"), double(player.volume())},
        {QStringLiteral("Metadata"), metadata(player)},
        {QStringLiteral("CanPlay"), hasSongs},
        {QStringLiteral("CanPause"), hasSongs},
        {QStringLiteral("CanGoNext"), hasSongs},
        {QStringLiteral("CanGoPrevious"), hasSongs},
        {QStringLiteral("CanSeek"), canSeek(player)},
    };
}

QVariantMap changedProperties(const QVariantMap& before, const QVariantMap& after) {
    QVariantMap changed;
    // Walks the newer map alone, so a key found only in before goes unreported; maps from
    // signalledProperties have the same keys.
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    return changed;
}

} // namespace quavera::mpris
