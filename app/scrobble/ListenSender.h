#pragma once
// Sends one service's waiting listens from the store, oldest first, one request at a time, so
// a listen is never in two requests at once. Accepted listens leave the store; refused ones are
// kept aside with the server's message; refused credentials stop the sending; anything else
// (busy, down, unreachable, rate-limited) waits and tries the same listens again.
// Lives on the scrobbling thread; call it through queued calls from others.

#include "app/scrobble/ListenService.h"
#include "app/store/LibraryStore.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quavera::scrobble {

class ListenSender : public QObject {
    Q_OBJECT
public:
    ListenSender(store::LibraryStore& store, std::unique_ptr<ListenService> service,
                 QObject* parent = nullptr);
    ~ListenSender() override;

    // The first wait after a failure, doubling up to the longest.
    void setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    std::string serviceName() const;
    bool credentialsRefused() const { return refused_; }
    bool busy() const { return inFlight_ != nullptr || retry_.isActive(); }

public Q_SLOTS:
    // Sends what waits, unless a request is out, a retry is planned or the credentials were
    // refused.
    void sendWaiting();
    void sendNowPlaying(const quavera::store::QueuedListen& song);

Q_SIGNALS:
    void accepted(int count);
    void keptAside(const QString& message);
    void credentialsWereRefused(const QString& message);
    void willRetry(int milliseconds, const QString& reason);
    // Nothing waits any more (or what waits is kept aside).
    void queueEmpty();

private:
    void answered();
    void follow(const ServiceAnswer& answer);
    void retryLater(const ServiceAnswer& answer);

    store::LibraryStore& store_;
    std::unique_ptr<ListenService> service_;
    QNetworkAccessManager* network_;
    QNetworkReply* inFlight_ = nullptr;
    std::vector<std::int64_t> sentIds_;
    // After a batch was refused its listens go one by one, so only the bad one is kept aside.
    std::int64_t oneByOneUpTo_ = 0;
    bool refused_ = false;
    QTimer retry_;
    std::chrono::milliseconds firstWait_{1000};
    std::chrono::milliseconds longestWait_{std::chrono::minutes(10)};
    std::chrono::milliseconds nextWait_{1000};
};

} // namespace quavera::scrobble
