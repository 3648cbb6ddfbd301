/*
 * Builds signed Last.fm calls and reads their answers. Each call collects its parameters in a
 * sorted map, which call() signs, encodes and posts as a form; the caller gets the running reply
 * and passes it to judge() or readLastFmAuthAnswer() once it has finished. Authorising takes three
 * steps in order: requestToken, the user's consent on authorisePage, then requestSession with the
 * same token. The credentials are set only at construction, so a newly obtained session key needs
 * a new LastFm object.
 */
#include "app/scrobble/LastFm.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace quavera::scrobble {

namespace {

// A transfer that stands still this long is aborted, which still finishes the reply, so a caller
// waiting for the finished signal is not left hanging.
constexpr int requestTimeoutMs = 30'000;

// Last.fm's error codes (the API's error table) sorted by what they mean for the listens.
Verdict verdictOfError(int code) {
    switch (code) {
    case 4:  // authentication failed
    case 9:  // invalid session key
    case 10: // invalid API key
    case 13: // invalid signature: the secret is wrong
    case 14: // token not authorised
    case 26: // API key suspended
        return Verdict::Unauthorised;
    case 8:  // operation failed, try again
    case 11: // service offline
    case 16: // temporarily unavailable
    case 29: // rate limit exceeded
        return Verdict::RetryLater;
    // Any other code blames the request itself, so sending the same listens again would not help.
    // An "error" that is not a number reads as 0 and lands here too.
    default:
        return Verdict::Refused;
    }
}

// The suffix is "[0]", "[1]" and so on in a batch, and empty for a single song. An unknown album
// or length is left out, not sent as empty or zero. Last.fm takes whole seconds: 215999 ms is sent
// as 215.
void addListenParams(LastFmParams& params, const Listen& listen, const QString& suffix) {
    params["artist" + suffix] = QString::fromStdString(listen.artist);
    params["track" + suffix] = QString::fromStdString(listen.title);
    if (!listen.album.empty()) {
        params["album" + suffix] = QString::fromStdString(listen.album);
    }
    if (listen.durationMs > 0) {
        params["duration" + suffix] = QString::number(listen.durationMs / 1000);
    }
}

} // namespace

QString lastFmSignature(const LastFmParams& params, const QString& secret) {
    QByteArray text;
    // The map's order is the order the signature needs, also for batches: "artist[10]" comes
    // before "artist[1]" because '0' sorts before ']'. Names and values go in as plain UTF-8,
    // before any percent-encoding. With api_key "k", method "auth.getToken" and secret "s" the
    // text is "api_keykmethodauth.getTokens".
    for (const auto& [name, value] : params) {
        if (name != "format" && name != "callback") {
            text += name.toUtf8() + value.toUtf8();
        }
    }
    text += secret.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QByteArray lastFmSignedBody(LastFmParams params, const LastFmCredentials& credentials) {
    params["api_key"] = credentials.apiKey;
    // Signed after api_key is in, because the signature has to cover it, and before api_sig itself
    // exists. The secret goes only into the hash, never into the body.
    params["api_sig"] = lastFmSignature(params, credentials.secret);
    params["format"] = "json";
    QByteArrayList pairs;
    // Every reserved character encoded: a '+' left bare would read back as a space.
    for (const auto& [name, value] : params) {
        pairs.push_back(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join('&');
}

LastFm::LastFm(QUrl api, LastFmCredentials credentials)
    : api_(std::move(api)), credentials_(std::move(credentials)) {}

QNetworkReply* LastFm::call(QNetworkAccessManager& network, LastFmParams params) {
    QNetworkRequest request(api_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(requestTimeoutMs);
    return network.post(request, lastFmSignedBody(std::move(params), credentials_));
}

QNetworkReply* LastFm::submit(QNetworkAccessManager& network, const std::vector<Listen>& listens) {
    LastFmParams params{{"method", "track.scrobble"}, {"sk", credentials_.sessionKey}};
    // No limit is checked here: the caller keeps the batch within batchLimit(). Index i ties the
    // fields of one listen together.
    for (std::size_t i = 0; i < listens.size(); ++i) {
        const QString suffix = '[' + QString::number(i) + ']';
        addListenParams(params, listens[i], suffix);
        params["timestamp" + suffix] = QString::number(listens[i].listenedAt);
    }
    return call(network, std::move(params));
}

QNetworkReply* LastFm::nowPlaying(QNetworkAccessManager& network, const Listen& song) {
    LastFmParams params{{"method", "track.updateNowPlaying"}, {"sk", credentials_.sessionKey}};
    addListenParams(params, song, QString());
    return call(network, std::move(params));
}

ServiceAnswer LastFm::judge(QNetworkReply& reply) {
    const QByteArray body = reply.readAll();
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    // The body's error code goes before the HTTP status, being more exact: error 9 under status
    // 403 means Unauthorised here, while the status alone would mean RetryLater.
    if (json.contains("error")) {
        return {verdictOfError(json.value("error").toInt()),
                json.value("message").toString().toStdString(), std::nullopt};
    }
    // The body is passed along because readAll() has already emptied the reply.
    return judgeHttpStatus(reply, body);
}

QNetworkReply* LastFm::requestToken(QNetworkAccessManager& network) {
    return call(network, {{"method", "auth.getToken"}});
}

// Only builds the address; nothing is sent. This page takes no signature, so the secret plays no
// part.
QUrl LastFm::authorisePage(const QString& token) const {
    QUrl page(QString::fromLatin1(lastFmAuthorisePage));
    QUrlQuery query;
    query.addQueryItem("api_key", credentials_.apiKey);
    query.addQueryItem("token", token);
    page.setQuery(query);
    return page;
}

QNetworkReply* LastFm::requestSession(QNetworkAccessManager& network, const QString& token) {
    return call(network, {{"method", "auth.getSession"}, {"token", token}});
}

LastFmAuthAnswer readLastFmAuthAnswer(QNetworkReply& reply) {
    const QByteArray body = reply.readAll();
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    LastFmAuthAnswer answer;
    answer.token = json.value("token").toString();
    const QJsonObject session = json.value("session").toObject();
    answer.sessionKey = session.value("key").toString();
    answer.userName = session.value("name").toString();
    // One reader serves both calls: a token answer has no session and a session answer no token,
    // and a missing field reads as empty. With neither, the call failed, and the message is the
    // server's own or, failing that, one drawn from the HTTP answer.
    if (answer.token.isEmpty() && answer.sessionKey.isEmpty()) {
        answer.message = json.value("message").toString();
        if (answer.message.isEmpty()) {
            answer.message = QString::fromStdString(judgeHttpStatus(reply, body).message);
        }
    }
    return answer;
}

} // namespace quavera::scrobble
