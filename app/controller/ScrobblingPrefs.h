#pragma once
// The preferences' Scrobbling page at work: keeps what the user enters (secrets in the secret
// store), asks ListenBrainz whether the token is good, runs Last.fm's desktop authorisation in
// the browser, and shows refused tokens and listens kept aside.

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QSettings;

namespace quavera {

class ScrobbleSession;
class ScrobblingPage;

// Where Last.fm's desktop authorisation goes: its API, and the browser the user allows Quavera
// in. Tests put a stand-in server and a recorder in their place.
struct LastFmAuthorisation {
    QUrl api;
    std::function<void(const QUrl&)> openInBrowser;

    static LastFmAuthorisation real();
};

class ScrobblingPrefs : public QObject {
    Q_OBJECT
public:
    ScrobblingPrefs(ScrobblingPage& page, ScrobbleSession& session, QSettings& settings,
                    QObject* parent = nullptr);

    void setLastFmAuthorisation(LastFmAuthorisation authorisation) {
        lastFm_ = std::move(authorisation);
    }

    // Fills the page from the settings and what the services said.
    void show();
    void checkToken();
    // OK in the preferences: what was changed on the page is kept and used.
    void keep();
    void authoriseLastFm();
    void finishLastFm();

private:
    void keepLastFmFields();
    void showSessionState();

    ScrobblingPage& page_;
    ScrobbleSession& session_;
    QSettings& settings_;
    QNetworkAccessManager network_;
    QString lastFmToken_;
    LastFmAuthorisation lastFm_ = LastFmAuthorisation::real();
};

} // namespace quavera
