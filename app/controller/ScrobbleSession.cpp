/*
 * Feeds the scrobbler from the player and the settings. useSettings builds one service for each
 * complete set of credentials and hands them over; songStarted then announces a song, and a timer
 * calls followPlayback to report how far it has played. Player times are counted in units of the
 * player's time scale and become milliseconds here. Refusals that the scrobbler reports are kept
 * per service, and stateChanged tells listeners to read them again.
 */
#include "app/controller/ScrobbleSession.h"

#include "app/library/SongObj.h"
#include "app/playback/Player.h"
#include "app/scrobble/LastFm.h"
#include "app/scrobble/ListenBrainz.h"

#include <QDateTime>
#include <QSettings>

namespace quavera {

namespace {

// Often enough that a step is listening time, not a seek (see ListenClock).
constexpr int pollMs = 250;

} // namespace

ScrobbleSession::ScrobbleSession(store::LibraryStore& store, QSettings& settings,
                                 const Player& player, QObject* parent)
    : QObject(parent), store_(store), settings_(settings), player_(player),
      secrets_(scrobble::openSecretStore(settings)), scrobbler_(store) {
    connect(&scrobbler_, &scrobble::Scrobbler::credentialsRefused, this,
            [this](const QString& service, const QString& message) {
                refusals_[service] = message;
                Q_EMIT stateChanged();
            });
    connect(&scrobbler_, &scrobble::Scrobbler::keptAside, this, &ScrobbleSession::stateChanged);
    poll_.setInterval(pollMs);
    connect(&poll_, &QTimer::timeout, this, &ScrobbleSession::followPlayback);
    poll_.start();
    // Comes after the connections, so that a refusal raised while the services are taken over is
    // already heard.
    useSettings();
}

// A service with missing credentials is left out, so an empty token turns ListenBrainz off.
// Last.fm needs all three of key, secret and session key. Call this again after any of them is
// written, as the values are read only here.
void ScrobbleSession::useSettings() {
    using namespace scrobble;
    std::vector<std::unique_ptr<ListenService>> services;
    const QString token = secrets_->read(QString::fromLatin1(ListenBrainzTokenKey));
    if (!token.isEmpty()) {
        const QString url = settings_
                                .value(QString::fromLatin1(ListenBrainzURLKey),
                                       QString::fromLatin1(listenBrainzDefaultUrl))
                                .toString();
        services.push_back(std::make_unique<ListenBrainz>(QUrl(url), token));
    }
    LastFmCredentials lastFm{settings_.value(QString::fromLatin1(LastFmApiKeyKey)).toString(),
                             secrets_->read(QString::fromLatin1(LastFmSecretKey)),
                             secrets_->read(QString::fromLatin1(LastFmSessionKeyKey))};
    if (!lastFm.apiKey.isEmpty() && !lastFm.secret.isEmpty() && !lastFm.sessionKey.isEmpty()) {
        services.push_back(std::make_unique<LastFm>(QUrl(QString::fromLatin1(lastFmDefaultUrl)),
                                                    std::move(lastFm)));
    }
    // Old refusals belong to the old credentials. They go before the handover, so that one
    // reported from then on stays.
    refusals_.clear();
    scrobbler_.useServices(std::move(services));
    Q_EMIT stateChanged();
}

void ScrobbleSession::songStarted(const SongRef& song) {
    if (!song) {
        return;
    }
    const SongProperties& properties = song->properties();
    scrobble::Listen listen;
    listen.artist = properties.artist;
    listen.title = properties.name;
    listen.album = properties.album;
    const std::int32_t scale = player_.timeScale();
    // Widened to 64 bits before multiplying: 7,938,000 units at scale 44,100 pass through
    // 7,938,000,000, too large for 32 bits, and give 180,000 ms. A scale of zero or less gives 0
    // instead of a division by it.
    listen.durationMs = scale > 0 ? std::int64_t(player_.movieDuration()) * 1000 / scale : 0;
    scrobbler_.songStarted(listen, QDateTime::currentSecsSinceEpoch());
}

void ScrobbleSession::seeked(std::int32_t frames) {
    const std::int32_t scale = player_.timeScale();
    if (scale > 0)
        scrobbler_.seeked(std::int64_t(frames) * 1000 / scale);
}

// Stopped, paused and without a usable time scale all count as paused, and no position is reported
// then.
void ScrobbleSession::followPlayback() {
    const std::int32_t scale = player_.timeScale();
    if (!player_.playing() || player_.paused() || scale <= 0) {
        scrobbler_.paused();
        return;
    }
    scrobbler_.playedTo(std::int64_t(player_.movieTime()) * 1000 / scale);
}

} // namespace quavera
