#pragma once
// Last.fm's scrobbling API, called with the user's own API key and secret (none is built in)
// and the session key the user's authorisation gave.

#include "app/scrobble/ListenService.h"

#include <QString>
#include <QUrl>
#include <map>

namespace quavera::scrobble {

inline constexpr const char* lastFmDefaultUrl = "https://ws.audioscrobbler.com/2.0/";
inline constexpr const char* lastFmAuthorisePage = "https://www.last.fm/api/auth/";
inline constexpr int lastFmMaxScrobblesPerRequest = 50;

struct LastFmCredentials {
    QString apiKey;
    QString secret;
    QString sessionKey;
};

using LastFmParams = std::map<QString, QString>;

// api_sig: the MD5 of every parameter but format and callback, sorted by name, each name then
// its value, followed by the secret.
QString lastFmSignature(const LastFmParams& params, const QString& secret);
// The parameters with api_key, api_sig and format added, as a form body.
QByteArray lastFmSignedBody(LastFmParams params, const LastFmCredentials& credentials);

class LastFm : public ListenService {
public:
    LastFm(QUrl api, LastFmCredentials credentials);

    std::string name() const override { return "lastfm"; }
    int batchLimit() const override { return lastFmMaxScrobblesPerRequest; }
    QNetworkReply* submit(QNetworkAccessManager& network,
                          const std::vector<Listen>& listens) override;
    QNetworkReply* nowPlaying(QNetworkAccessManager& network, const Listen& song) override;
    ServiceAnswer judge(QNetworkReply& reply) override;

    // The desktop authorisation: a token, the page where the user allows it, then the session.
    QNetworkReply* requestToken(QNetworkAccessManager& network);
    QUrl authorisePage(const QString& token) const;
    QNetworkReply* requestSession(QNetworkAccessManager& network, const QString& token);

private:
    QNetworkReply* call(QNetworkAccessManager& network, LastFmParams params);

    QUrl api_;
    LastFmCredentials credentials_;
};

// What an answer of the authorisation calls holds: the token or the session key and user
// name, or the server's message.
struct LastFmAuthAnswer {
    QString token;
    QString sessionKey;
    QString userName;
    QString message;
};
LastFmAuthAnswer readLastFmAuthAnswer(QNetworkReply& reply);

} // namespace quavera::scrobble
