#pragma once
// Scrobbling as the player sees it: told when a song starts, where playback is, seeks and
// pauses; the moment a listen counts it is written to the store for every service in use, then
// the services' senders, on a thread of their own, take it from there. Listens left from
// earlier runs go out as soon as the services are given.

#include "app/scrobble/ListenClock.h"
#include "app/scrobble/ListenService.h"
#include "app/store/LibraryStore.h"

#include <QObject>
#include <QThread>
#include <chrono>
#include <memory>
#include <vector>

namespace quavera::scrobble {

class ListenSender;

class Scrobbler : public QObject {
    Q_OBJECT
public:
    explicit Scrobbler(store::LibraryStore& store, QObject* parent = nullptr);
    ~Scrobbler() override;

    // The services listens go to from now on (none: listens are not kept). Their senders
    // start with what waits for them.
    void useServices(std::vector<std::unique_ptr<ListenService>> services);
    void setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    void songStarted(const Listen& song, std::int64_t startedAt);
    void playedTo(std::int64_t positionMs);
    void seeked(std::int64_t positionMs);
    void paused();

Q_SIGNALS:
    void listenCounted(const quavera::store::QueuedListen& listen);
    void accepted(const QString& service, int count);
    void keptAside(const QString& service, const QString& message);
    void credentialsRefused(const QString& service, const QString& message);

private:
    void stopSenders();
    void onEverySender(void (ListenSender::*slot)());

    store::LibraryStore& store_;
    ListenClock clock_;
    QThread thread_;
    std::vector<ListenSender*> senders_; // living on thread_
    std::vector<std::string> serviceNames_;
    std::chrono::milliseconds firstWait_{1000};
    std::chrono::milliseconds longestWait_{std::chrono::minutes(10)};
};

} // namespace quavera::scrobble
