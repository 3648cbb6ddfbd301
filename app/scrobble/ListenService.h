#pragma once
// One scrobbling service's side of the conversation: how a batch of listens and "playing now"
// are asked for, and what the server's answer means for the listens sent.

#include "app/scrobble/ListenClock.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace quavera::scrobble {

enum class Verdict {
    Accepted,     // the server has the listens: they leave the queue
    Refused,      // the server will never take them: kept aside with its message
    Unauthorised, // the credentials are refused: sending stops until new ones are given
    RetryLater,   // busy, down, unreachable or limited: the same listens go again later
};

struct ServiceAnswer {
    Verdict verdict = Verdict::RetryLater;
    std::string message;
    std::optional<int> retryInSeconds; // the server said when to come back
};

class ListenService {
public:
    virtual ~ListenService() = default;
    // The queue's name for the service's listens.
    virtual std::string name() const = 0;
    // The most listens one request may carry.
    virtual int batchLimit() const = 0;
    virtual QNetworkReply* submit(QNetworkAccessManager& network,
                                  const std::vector<Listen>& listens) = 0;
    virtual QNetworkReply* nowPlaying(QNetworkAccessManager& network, const Listen& song) = 0;
    // Reads the finished reply.
    virtual ServiceAnswer judge(QNetworkReply& reply) = 0;
};

// What an HTTP status alone says; services with their own error codes look at those first.
// Dropped connections and statuses without a meaning for the listens are tried again.
ServiceAnswer judgeHttpStatus(QNetworkReply& reply, const QByteArray& body);

} // namespace quavera::scrobble
