/*
 * Connects the Scrobbling page to the settings, the secret store and the running session. Values
 * entered are stored first, then session_.useSettings rebuilds the services from them. Network
 * answers arrive later through the reply's finished signal and only then update the page. Last.fm
 * takes two presses: authoriseLastFm gets a token and opens the browser, finishLastFm trades that
 * token for a session key.
 */
#include "app/controller/ScrobblingPrefs.h"

#include "app/controller/ScrobbleSession.h"
#include "app/scrobble/LastFm.h"
#include "app/scrobble/ListenBrainz.h"
#include "app/ui/ScrobblingPage.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QNetworkReply>
#include <QSettings>

namespace quavera {

using namespace scrobble;

namespace {

const QString urlKey = QString::fromLatin1(ListenBrainzURLKey);
const QString tokenKey = QString::fromLatin1(ListenBrainzTokenKey);

// One line for a listen kept aside: local time, artist, title and the reason stored in refused.
QString keptAsideLine(const store::QueuedListen& listen) {
    const QString when =
        QLocale().toString(QDateTime::fromSecsSinceEpoch(listen.listenedAt), QLocale::ShortFormat);
    return ScrobblingPrefs::tr("%1  %2 – %3: %4")
        .arg(when, QString::fromStdString(listen.artist), QString::fromStdString(listen.title),
             QString::fromStdString(listen.refused));
}

} // namespace

LastFmAuthorisation LastFmAuthorisation::real() {
    return {QUrl(QString::fromLatin1(lastFmDefaultUrl)),
            [](const QUrl& page) { QDesktopServices::openUrl(page); }};
}

ScrobblingPrefs::ScrobblingPrefs(ScrobblingPage& page, ScrobbleSession& session,
                                 QSettings& settings, QObject* parent)
    : QObject(parent), page_(page), session_(session), settings_(settings) {
    connect(&page_, &ScrobblingPage::checkTokenClicked, this, &ScrobblingPrefs::checkToken);
    connect(&page_, &ScrobblingPage::authoriseLastFmClicked, this,
            &ScrobblingPrefs::authoriseLastFm);
    connect(&page_, &ScrobblingPage::finishLastFmClicked, this, &ScrobblingPrefs::finishLastFm);
    connect(&session_, &ScrobbleSession::stateChanged, this, &ScrobblingPrefs::showSessionState);
    show();
}

void ScrobblingPrefs::show() {
    page_.showListenBrainz(
        settings_.value(urlKey, QString::fromLatin1(listenBrainzDefaultUrl)).toString(),
        session_.secrets().read(tokenKey));
    page_.showLastFm(settings_.value(QString::fromLatin1(LastFmApiKeyKey)).toString(),
                     session_.secrets().read(QString::fromLatin1(LastFmSecretKey)));
    const QString user = settings_.value(QString::fromLatin1(LastFmUserKey)).toString();
    page_.showLastFmState(user.isEmpty() ? QString() : tr("Scrobbling as %1.").arg(user));
    showSessionState();
}

// Also runs on each stateChanged of the session, so it touches only the refusal and the listens
// kept aside, never the fields being edited.
void ScrobblingPrefs::showSessionState() {
    const QString refusal = session_.refusal(QStringLiteral("listenbrainz"));
    // Null means that no refusal is recorded; a refusal with an empty message that is not null
    // would still show.
    if (!refusal.isNull())
        page_.showTokenState(ScrobblingPage::TokenState::Refused, refusal);
    QStringList lines;
    for (const char* service : {"listenbrainz", "lastfm"}) {
        for (const store::QueuedListen& listen : session_.store().keptAsideListens(service))
            lines.push_back(keptAsideLine(listen));
    }
    page_.showKeptAside(lines);
}

// Stores the URL and token, puts them to use, then asks the service about the token. An empty URL
// falls back to the default; an empty token is stored as well, which drops ListenBrainz from the
// session, and nothing is asked.
void ScrobblingPrefs::checkToken() {
    QString url = page_.listenBrainzUrl();
    if (url.isEmpty())
        url = QString::fromLatin1(listenBrainzDefaultUrl);
    settings_.setValue(urlKey, url);
    settings_.sync();
    const QString token = page_.listenBrainzToken();
    session_.secrets().write(tokenKey, token);
    // Reads back what was just written, so it must follow both writes. It also emits stateChanged,
    // which can set the token state, so the states below are shown after it.
    session_.useSettings();
    if (token.isEmpty()) {
        page_.showTokenState(ScrobblingPage::TokenState::Unchecked);
        return;
    }
    page_.showTokenState(ScrobblingPage::TokenState::Checking);
    ListenBrainz service{QUrl(url), token};
    QNetworkReply* reply = service.validateToken(network_);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const TokenValidity validity = readTokenValidity(*reply);
        if (validity.valid)
            page_.showTokenState(ScrobblingPage::TokenState::Valid, validity.userName);
        else if (validity.refused)
            page_.showTokenState(ScrobblingPage::TokenState::Refused, validity.message);
        else
            page_.showTokenState(ScrobblingPage::TokenState::Unreachable, validity.message);
    });
}

// The token is checked again only if it or the URL differs from what is stored; the Last.fm fields
// are written each time.
void ScrobblingPrefs::keep() {
    if (page_.listenBrainzToken() != session_.secrets().read(tokenKey) ||
        page_.listenBrainzUrl() != settings_.value(urlKey).toString())
        checkToken();
    keepLastFmFields();
}

void ScrobblingPrefs::keepLastFmFields() {
    settings_.setValue(QString::fromLatin1(LastFmApiKeyKey), page_.lastFmApiKey());
    settings_.sync();
    session_.secrets().write(QString::fromLatin1(LastFmSecretKey), page_.lastFmSecret());
}

// First half of the authorisation. The session key is left empty in the credentials, since it is
// what the two steps are to obtain.
void ScrobblingPrefs::authoriseLastFm() {
    keepLastFmFields();
    LastFm service{lastFm_.api, {page_.lastFmApiKey(), page_.lastFmSecret(), {}}};
    page_.showLastFmState(tr("Asking Last.fm…"));
    QNetworkReply* reply = service.requestToken(network_);
    // The service is copied into the lambda: the local one is gone when the answer comes, and
    // authorisePage is still needed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, service] {
        reply->deleteLater();
        const LastFmAuthAnswer answer = readLastFmAuthAnswer(*reply);
        if (answer.token.isEmpty()) {
            page_.showLastFmState(tr("Last.fm said: %1").arg(answer.message));
            return;
        }
        // Held in memory for finishLastFm; a later successful request replaces it.
        lastFmToken_ = answer.token;
        lastFm_.openInBrowser(service.authorisePage(answer.token));
        page_.showLastFmState(tr("Allow Quavera on the page opened in your browser, then "
                                 "press “I Have Authorised Quavera”."));
    });
}

// Second half, which does nothing without a token from the first. If the answer holds no session
// key, the token stays, so the user can allow access in the browser and press again.
void ScrobblingPrefs::finishLastFm() {
    if (lastFmToken_.isEmpty())
        return;
    LastFm service{lastFm_.api, {page_.lastFmApiKey(), page_.lastFmSecret(), {}}};
    QNetworkReply* reply = service.requestSession(network_, lastFmToken_);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const LastFmAuthAnswer answer = readLastFmAuthAnswer(*reply);
        if (answer.sessionKey.isEmpty()) {
            page_.showLastFmState(tr("Last.fm said: %1").arg(answer.message));
            return;
        }
        session_.secrets().write(QString::fromLatin1(LastFmSessionKeyKey), answer.sessionKey);
        settings_.setValue(QString::fromLatin1(LastFmUserKey), answer.userName);
        settings_.sync();
        // The token is spent once the session key is stored, so another press does nothing until
        // authorisation starts anew.
        lastFmToken_.clear();
        // Only now can the session build the Last.fm service, as it reads the session key from the
        // secret store.
        session_.useSettings();
        page_.showLastFmState(tr("Scrobbling as %1.").arg(answer.userName));
    });
}

} // namespace quavera
