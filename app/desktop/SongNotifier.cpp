/*
 * Polls the player on a timer and sends a notification when the playing song differs from the last
 * one recorded. start() must supply a connected bus and sets the timer going; checkForNewSong()
 * compares song keys and applies the focus and user settings; notify() sends the message without
 * waiting. The id in the server's reply is kept so that the next notice can replace this one.
 */
#include "app/desktop/SongNotifier.h"

#include "app/desktop/SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <QVariantMap>

namespace quavera {

namespace {
constexpr int kLookIntervalMs = 250;
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// What tells one song from the next, even when two records name the same file.
QString songKey(const SongInfo& song) {
    // A song /m/a.ogg with track id 17 gives the path, a newline and 17; without an id the part
    // after the newline is empty.
    return song.fpath + QLatin1Char('\n') +
           (song.trackID ? QString::number(*song.trackID) : QString());
}

// Servers that read markup in the body would take an artist's '&' or '<' for it.
QString bodyOf(const SongInfo& song) {
    QStringList lines;
    if (!song.artist.isEmpty())
        lines << song.artist.toHtmlEscaped();
    if (!song.album.isEmpty())
        lines << song.album.toHtmlEscaped();
    return lines.join(QLatin1Char('\n'));
}
} // namespace

SongNotifier::SongNotifier(MediaPlayerControls& player, Enabled enabled, QObject* parent)
    : QObject(parent), player_(player), enabled_(std::move(enabled)),
      connection_(QStringLiteral("quavera-unconnected")) {
    connect(&watch_, &QTimer::timeout, this, &SongNotifier::checkForNewSong);
}

bool SongNotifier::start() {
    const auto address = sessionBusAddress();
    if (!address)
        return false;
    const QDBusConnection bus =
        QDBusConnection::connectToBus(*address, QStringLiteral("quavera-session"));
    if (!bus.isConnected())
        return false;
    start(bus);
    return true;
}

void SongNotifier::start(const QDBusConnection& connection) {
    connection_ = connection;
    // The song already loaded at start is no news.
    if (const auto song = player_.currentSong())
        lastSongKey_ = songKey(*song);
    watch_.start(kLookIntervalMs);
}

void SongNotifier::checkForNewSong() {
    // Returns before recording anything, so a song chosen while paused still gets its notice once
    // it plays.
    if (player_.playbackState() != PlaybackState::Playing)
        return;
    const auto song = player_.currentSong();
    if (!song || songKey(*song) == lastSongKey_)
        return;
    // Recorded before the focus and settings checks: a song passed over now must not pop up later,
    // when the window loses focus midway through it. An empty enabled_ counts as on.
    lastSongKey_ = songKey(*song);
    if (player_.hasFocus() || (enabled_ && !enabled_()))
        return;
    notify(*song);
}

void SongNotifier::notify(const SongInfo& song) {
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("quavera")},
                      {QStringLiteral("category"), QStringLiteral("x-gnome.music")}};
    if (!song.artPath.isEmpty())
        hints.insert(QStringLiteral("image-path"),
                     QUrl::fromLocalFile(song.artPath).toString(QUrl::FullyEncoded));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The server expects these arguments in exactly this order and with these types. shownId_ is 0
    // at first, which asks for a new notice, and later names the one to replace; -1 leaves the
    // display time to the server.
    message << QStringLiteral("Quavera") << shownId_ << QStringLiteral("quavera") << song.name
            << bodyOf(song) << QStringList() << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<uint> reply = *call;
                // An error reply leaves the earlier id in place for the next notice.
                if (reply.isValid())
                    shownId_ = reply.value();
                call->deleteLater();
            });
}

} // namespace quavera
