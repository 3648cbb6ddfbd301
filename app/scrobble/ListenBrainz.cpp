/*
 * Turns listens into ListenBrainz JSON, posts them with the user's token and reads the answers.
 * Every listen passes through listenBrainzListenJson, which keeps it within the size limit where
 * shortening can, before post() wraps the finished text in the envelope for its listen type.
 * request() gives submissions and the token check the same address building, authorisation and
 * timeout. Verdicts come from the HTTP status; the token check also reads the body.
 */
#include "app/scrobble/ListenBrainz.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <array>

namespace quavera::scrobble {

namespace {

constexpr int requestTimeoutMs = 30'000;

QJsonObject trackMetadata(const Listen& listen) {
    QJsonObject info{{"submission_client", "Quavera"}, {"media_player", "Quavera"}};
    // An unknown length or album is left out, so the server does not take a zero or an empty name
    // for a fact.
    if (listen.durationMs > 0) {
        info.insert("duration_ms", static_cast<qint64>(listen.durationMs));
    }
    QJsonObject track{{"artist_name", QString::fromStdString(listen.artist)},
                      {"track_name", QString::fromStdString(listen.title)},
                      {"additional_info", info}};
    if (!listen.album.empty()) {
        track.insert("release_name", QString::fromStdString(listen.album));
    }
    return track;
}

// Halves the longest text, on a character boundary.
bool shortenLongest(Listen& listen) {
    std::array<std::string*, 3> texts{&listen.artist, &listen.title, &listen.album};
    // Sizes are UTF-8 bytes, close to what counts against the limit. On a tie the first of artist,
    // title and album is cut.
    std::string* longest = *std::max_element(
        texts.begin(), texts.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
    // Below two bytes nothing is left to halve; false tells the caller to stop trying.
    if (longest->size() < 2) {
        return false;
    }
    const QString text = QString::fromStdString(*longest);
    *longest = text.left(text.size() / 2).toStdString();
    return true;
}

} // namespace

QByteArray listenBrainzListenJson(const Listen& original, bool withTime) {
    Listen listen = original;
    // The limit applies to the finished JSON, with escapes and field names, so it is built anew
    // after each cut. A 12000-letter ASCII title makes more than 10240 bytes; halved to 6000 it
    // fits if the other texts are short. The loop ends because every cut shrinks a text, and once
    // none can shrink the JSON is returned at whatever size it has. Only the copy is cut, so the
    // caller's listen keeps its full texts.
    for (;;) {
        QJsonObject json{{"track_metadata", trackMetadata(listen)}};
        if (withTime) {
            json.insert("listened_at", static_cast<qint64>(listen.listenedAt));
        }
        QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
        if (bytes.size() <= listenBrainzMaxListenBytes || !shortenLongest(listen)) {
            return bytes;
        }
    }
}

ListenBrainz::ListenBrainz(QUrl server, QString token)
    : server_(std::move(server)), token_(std::move(token)) {}

QNetworkRequest ListenBrainz::request(const char* endpoint) const {
    QUrl url = server_;
    QString path = url.path();
    // The endpoint brings its own leading slash, so a server path of "/lb/" gives
    // "/lb/1/submit-listens" and not a double slash. A path prefix on a self-hosted server is
    // kept.
    while (path.endsWith('/')) {
        path.chop(1);
    }
    url.setPath(path + QString::fromLatin1(endpoint));
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Token " + token_.toUtf8());
    request.setTransferTimeout(requestTimeoutMs);
    return request;
}

QNetworkReply* ListenBrainz::post(QNetworkAccessManager& network, const char* listenType,
                                  const QByteArray& listensJson) {
    QNetworkRequest r = request("/1/submit-listens");
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Joined as text because each listen is already serialised and measured. listenType goes in
    // unescaped, so it must be a plain word such as "import".
    const QByteArray body =
        QByteArray("{\"listen_type\":\"") + listenType + "\",\"payload\":[" + listensJson + "]}";
    return network.post(r, body);
}

QNetworkReply* ListenBrainz::submit(QNetworkAccessManager& network,
                                    const std::vector<Listen>& listens) {
    QByteArrayList each;
    for (const Listen& listen : listens) {
        each.push_back(listenBrainzListenJson(listen, true));
    }
    // The API takes "single" for exactly one listen; several need "import".
    return post(network, listens.size() == 1 ? "single" : "import", each.join(','));
}

QNetworkReply* ListenBrainz::nowPlaying(QNetworkAccessManager& network, const Listen& song) {
    return post(network, "playing_now", listenBrainzListenJson(song, false));
}

ServiceAnswer ListenBrainz::judge(QNetworkReply& reply) {
    return judgeHttpStatus(reply, reply.readAll());
}

QNetworkReply* ListenBrainz::validateToken(QNetworkAccessManager& network) {
    return network.get(request("/1/validate-token"));
}

TokenValidity readTokenValidity(QNetworkReply& reply) {
    const QByteArray body = reply.readAll();
    const ServiceAnswer answer = judgeHttpStatus(reply, body);
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    TokenValidity validity;
    validity.message = QString::fromStdString(answer.message);
    // An accepted answer can still say that the token is not valid, so success needs both the
    // status and "valid": true; a missing "valid" counts as false. Other verdicts, such as
    // RetryLater, leave both flags false: nothing was learnt about the token.
    if (answer.verdict == Verdict::Unauthorised ||
        (answer.verdict == Verdict::Accepted && !json.value("valid").toBool())) {
        validity.refused = true;
    } else if (answer.verdict == Verdict::Accepted) {
        validity.valid = true;
        validity.userName = json.value("user_name").toString();
    }
    return validity;
}

} // namespace quavera::scrobble
