#pragma once
// ListenBrainz's submit-listens API on a server of the user's choice (the public one or a
// self-hosted one), with the user's token.

#include "app/scrobble/ListenService.h"

#include <QString>
#include <QUrl>

class QNetworkRequest;

namespace quavera::scrobble {

inline constexpr const char* listenBrainzDefaultUrl = "https://api.listenbrainz.org";
// The server refuses a whole request holding a listen larger than this, in bytes of JSON.
inline constexpr int listenBrainzMaxListenBytes = 10240;
inline constexpr int listenBrainzMaxListensPerRequest = 1000;

// One listen's JSON: listened_at left out for "playing now". Texts too long for the size
// limit are shortened, the longest first.
QByteArray listenBrainzListenJson(const Listen& listen, bool withTime);

class ListenBrainz : public ListenService {
public:
    ListenBrainz(QUrl server, QString token);

    std::string name() const override { return "listenbrainz"; }
    int batchLimit() const override { return listenBrainzMaxListensPerRequest; }
    QNetworkReply* submit(QNetworkAccessManager& network,
                          const std::vector<Listen>& listens) override;
    QNetworkReply* nowPlaying(QNetworkAccessManager& network, const Listen& song) override;
    ServiceAnswer judge(QNetworkReply& reply) override;

    // GET /1/validate-token with the token.
    QNetworkReply* validateToken(QNetworkAccessManager& network);

private:
    QNetworkRequest request(const char* endpoint) const;
    QNetworkReply* post(QNetworkAccessManager& network, const char* listenType,
                        const QByteArray& listensJson);

    QUrl server_;
    QString token_;
};

// What validate-token said: the user's name for a valid token; refused for one the server does
// not know; neither when the server could not be asked (the message says why).
struct TokenValidity {
    bool valid = false;
    bool refused = false;
    QString userName;
    QString message;
};
TokenValidity readTokenValidity(QNetworkReply& reply);

} // namespace quavera::scrobble
