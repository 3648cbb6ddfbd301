/*
 * Sorts a finished HTTP reply into the verdict that decides what becomes of the listens, with a
 * message to show. Callers read the body first and pass it in, as a reply's data can be read only
 * once.
 */
#include "app/scrobble/ListenService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace quavera::scrobble {

namespace {

// The server's own words where it gave some: a JSON "error" or "message", else the body.
std::string serverMessage(const QByteArray& body) {
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    for (const char* key : {"error", "message"}) {
        // The type matters: where "error" is a number, as in Last.fm's answers, the text is in
        // "message".
        if (json.value(key).isString()) {
            return json.value(key).toString().toStdString();
        }
    }
    // Caps what a long body, such as an HTML error page, puts into the message.
    return body.left(500).toStdString();
}

} // namespace

ServiceAnswer judgeHttpStatus(QNetworkReply& reply, const QByteArray& body) {
    const QVariant statusValue = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came, as with a failed connection, so the listens are
    // not to blame.
    if (!statusValue.isValid()) {
        return {Verdict::RetryLater, reply.errorString().toStdString(), std::nullopt};
    }
    const int status = statusValue.toInt();
    // RetryLater is the starting point, so a status not named below, such as 403 or 503, keeps the
    // listens for another try.
    ServiceAnswer answer{Verdict::RetryLater, serverMessage(body), std::nullopt};
    if (status >= 200 && status < 300) {
        answer.verdict = Verdict::Accepted;
    } else if (status == 400 || status == 413) {
        answer.verdict = Verdict::Refused;
    } else if (status == 401) {
        answer.verdict = Verdict::Unauthorised;
    } else if (status == 429) {
        bool ok = false;
        const int seconds = reply.rawHeader("X-RateLimit-Reset-In").trimmed().toInt(&ok);
        // Without a usable header the wait stays unset, and the sender falls back on its own
        // backoff.
        if (ok && seconds >= 0) {
            answer.retryInSeconds = seconds;
        }
    }
    return answer;
}

} // namespace quavera::scrobble
