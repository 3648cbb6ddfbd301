/*
 * Publishes the player on a D-Bus connection and reports its changes by polling. The constructor
 * builds the adaptors that answer incoming calls; start() claims a name, exports the object, takes
 * a first snapshot and sets the timer going. From then on checkForChanges compares the player with
 * the last snapshot and sends property changes, then a position jump, then track list changes. The
 * snapshot members last_, lastPosition_, sinceLastLook_ and lastTracks_ must be replaced on each
 * look, or the same change would be announced again.
 */
#include "app/desktop/Mpris.h"

#include "app/desktop/MprisPlayer.h"
#include "app/desktop/MprisProperties.h"
#include "app/desktop/MprisRoot.h"
#include "app/desktop/MprisTrackList.h"
#include "app/desktop/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace quavera {

namespace {
Q_LOGGING_CATEGORY(desktopLog, "quavera.desktop")

constexpr int kLookIntervalMs = 200;
// A position further than this from where playing would have taken it is a seek.
constexpr qint64 kJumpToleranceUs = 1000000;
} // namespace

// QDBusConnection has no default constructor, so a connection name nobody has opened stands in
// until start() supplies a real one.
Mpris::Mpris(MediaPlayerControls& player, QObject* parent)
    : QObject(parent), player_(player), connection_(QStringLiteral("quavera-unconnected")) {
    // Adaptors live on the heap as children of the object they describe; QObject ownership deletes
    // them with it.
    new MprisRoot(this, player_);
    playerAdaptor_ = new MprisPlayer(this, player_);
    trackListAdaptor_ = new MprisTrackList(this, player_);
    connect(&watch_, &QTimer::timeout, this, &Mpris::checkForChanges);
    // A seek asked for here is announced at once; the next look starts from it.
    connect(playerAdaptor_, &MprisPlayer::Seeked, this, [this](qlonglong position) {
        // Runs for a Seeked from noticeJump as well, which has just stored the same position.
        lastPosition_ = position;
        sinceLastLook_.restart();
    });
}

Mpris::~Mpris() {
    if (!registered_)
        return;
    connection_.unregisterObject(QString::fromLatin1(mpris::kObjectPath));
    connection_.unregisterService(serviceName_);
}

bool Mpris::start() {
    const auto address = sessionBusAddress();
    if (!address) {
        qCInfo(desktopLog, "No D-Bus session bus: media keys and desktop controls through MPRIS "
                           "are off");
        return false;
    }
    const QDBusConnection bus =
        QDBusConnection::connectToBus(*address, QStringLiteral("quavera-session"));
    if (!bus.isConnected()) {
        qCInfo(desktopLog, "Cannot reach the D-Bus session bus (%s): MPRIS is off",
               qUtf8Printable(bus.lastError().message()));
        return false;
    }
    return start(bus);
}

bool Mpris::start(const QDBusConnection& connection) {
    connection_ = connection;
    // A second Quavera takes a name of its own, as MPRIS asks.
    serviceName_ = QString::fromLatin1(mpris::kServiceName);
    if (!connection_.registerService(serviceName_)) {
        // With process id 4242 the second try ends in ".instance4242", which a running first
        // player does not hold.
        serviceName_ += QStringLiteral(".instance") + QString::number(::getpid());
        if (!connection_.registerService(serviceName_)) {
            qCInfo(desktopLog, "Cannot take an MPRIS name on the session bus (%s): MPRIS is off",
                   qUtf8Printable(connection_.lastError().message()));
            return false;
        }
    }
    if (!connection_.registerObject(QString::fromLatin1(mpris::kObjectPath), this,
                                    QDBusConnection::ExportAdaptors)) {
        // Gives the name back, so that no service is left on the bus without its object.
        connection_.unregisterService(serviceName_);
        qCInfo(desktopLog, "Cannot export the MPRIS object: MPRIS is off");
        return false;
    }
    registered_ = true;
    // The snapshots are taken before the timer starts, so the first look reports just what changed
    // since registration.
    last_ = mpris::signalledProperties(player_);
    lastPosition_ = mpris::position(player_);
    lastTracks_ = mpris::trackIds(player_);
    sinceLastLook_.start();
    watch_.start(kLookIntervalMs);
    return true;
}

void Mpris::checkForChanges() {
    if (!registered_)
        return;
    const QVariantMap now = mpris::signalledProperties(player_);
    const QVariantMap changed = mpris::changedProperties(last_, now);
    // Metadata carries the track id and length, so a change in it may mean another song, whose new
    // position is no seek.
    const bool sameSong = !changed.contains(QStringLiteral("Metadata"));
    last_ = now;
    if (!changed.isEmpty())
        announce(changed);
    // Called even when nothing else changed, because it also moves the position baseline forward.
    noticeJump(sameSong);
    announceTrackList();
}

void Mpris::announceTrackList() {
    const QList<QDBusObjectPath> now = mpris::trackIds(player_);
    const mpris::TrackListChange change = mpris::trackListChange(lastTracks_, now);
    // The old list is kept for this call: a removed song's id is found only there.
    const QList<QDBusObjectPath> before = std::exchange(lastTracks_, now);
    using Kind = mpris::TrackListChange::Kind;
    switch (change.kind) {
    case Kind::None:
        return;
    case Kind::Added: {
        // change.index counts in the order of trackIds, which walks this same list, so it selects
        // the added song here.
        const std::vector<SongInfo> list = player_.trackList();
        const QDBusObjectPath after = change.index == 0
                                          ? QDBusObjectPath(QString::fromLatin1(mpris::kNoTrack))
                                          : now[change.index - 1];
        Q_EMIT trackListAdaptor_->TrackAdded(mpris::songMetadata(list[size_t(change.index)]),
                                             after);
        return;
    }
    case Kind::Removed:
        Q_EMIT trackListAdaptor_->TrackRemoved(before[change.index]);
        return;
    case Kind::Replaced:
        Q_EMIT trackListAdaptor_->TrackListReplaced(now, mpris::trackId(player_.currentSong()));
        return;
    }
}

// The adaptor's properties declare no change signal, so PropertiesChanged is put together by hand:
// the interface, the new values, and an empty list of names sent without a value.
void Mpris::announce(const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(mpris::kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(mpris::kPlayerInterface) << changed << QStringList();
    connection_.send(signal);
}

void Mpris::noticeJump(bool sameSong) {
    const qint64 position = mpris::position(player_);
    const qint64 elapsed = sinceLastLook_.restart() * 1000;
    // Playing from 10 s with 200 ms gone, 10.2 s is expected: finding 10.3 s is ordinary drift,
    // finding 42 s is a seek. When paused, the expected position is the last one, so moving the
    // song then is noticed too.
    const qint64 expected =
        lastPosition_ + (player_.playbackState() == PlaybackState::Playing ? elapsed : 0);
    lastPosition_ = position;
    if (sameSong && player_.playbackState() != PlaybackState::Stopped &&
        std::abs(position - expected) > kJumpToleranceUs)
        Q_EMIT playerAdaptor_->Seeked(position);
}

} // namespace quavera
