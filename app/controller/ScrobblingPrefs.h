#pragma once
// The preferences' Scrobbling page at work: keeps what the user enters (secrets in the secret
// store), asks ListenBrainz whether the token is good, runs Last.fm's desktop authorisation in
// the browser, and shows refused tokens and listens kept aside.

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QSettings;

namespace quavera {

class ScrobbleSession;
class ScrobblingPage;

class ScrobblingPrefs : public QObject {
    Q_OBJECT
public:
    ScrobblingPrefs(ScrobblingPage& page, ScrobbleSession& session, QSettings& settings,
                    QObject* parent = nullptr);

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
};

} // namespace quavera
