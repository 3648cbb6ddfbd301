/*
 * Turns playback reports into stored listens and wakes one sender per service to deliver them.
 * Positions go through the clock; once it yields a listen, that is queued in the store under each
 * service name, then the senders are told to send what waits. Senders live on a separate thread,
 * so calls to them are posted to its event loop and their signals are re-emitted here with the
 * service's name added.
 */
#include "app/scrobble/Scrobbler.h"

#include "app/scrobble/ListenSender.h"

namespace quavera::scrobble {

Scrobbler::Scrobbler(store::LibraryStore& store, QObject* parent) : QObject(parent), store_(store) {
    qRegisterMetaType<store::QueuedListen>("quavera::store::QueuedListen");
    thread_.setObjectName("Scrobbling");
    thread_.start();
}

Scrobbler::~Scrobbler() {
    // The senders must go while the thread's event loop still runs: after quit() the blocking
    // deletes would wait forever.
    stopSenders();
    thread_.quit();
    thread_.wait();
}

void Scrobbler::stopSenders() {
    for (ListenSender* sender : senders_) {
        // A QObject is deleted on the thread it lives on; blocking until then means no sender is
        // left once this returns. Calling it from that same thread would deadlock.
        QMetaObject::invokeMethod(
            sender, [sender] { delete sender; }, Qt::BlockingQueuedConnection);
    }
    senders_.clear();
    serviceNames_.clear();
}

void Scrobbler::useServices(std::vector<std::unique_ptr<ListenService>> services) {
    stopSenders();
    for (auto& service : services) {
        const QString name = QString::fromStdString(service->name());
        serviceNames_.push_back(service->name());
        // Made without a parent, since moveToThread refuses an object that has one; stopSenders()
        // deletes it instead.
        auto* sender = new ListenSender(store_, std::move(service));
        sender->setBackoff(firstWait_, longestWait_);
        sender->moveToThread(&thread_);
        connect(sender, &ListenSender::accepted, this,
                [this, name](int count) { Q_EMIT accepted(name, count); });
        connect(sender, &ListenSender::keptAside, this,
                [this, name](const QString& message) { Q_EMIT keptAside(name, message); });
        connect(sender, &ListenSender::credentialsWereRefused, this,
                [this, name](const QString& message) { Q_EMIT credentialsRefused(name, message); });
        senders_.push_back(sender);
    }
    onEverySender(&ListenSender::sendWaiting);
}

// Read when useServices() creates a sender, so senders already running keep their earlier waits.
void Scrobbler::setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    firstWait_ = first;
    longestWait_ = longest;
}

void Scrobbler::onEverySender(void (ListenSender::*slot)()) {
    for (ListenSender* sender : senders_) {
        QMetaObject::invokeMethod(sender, slot, Qt::QueuedConnection);
    }
}

void Scrobbler::songStarted(const Listen& song, std::int64_t startedAt) {
    clock_.songStarted(song, startedAt);
    for (ListenSender* sender : senders_) {
        QMetaObject::invokeMethod(
            sender, [sender, song] { sender->sendNowPlaying(song); }, Qt::QueuedConnection);
    }
}

void Scrobbler::playedTo(std::int64_t positionMs) {
    const std::optional<Listen> listen = clock_.playedTo(positionMs);
    // The clock has already advanced by here, so it follows the song even with no services in use.
    if (!listen || serviceNames_.empty()) {
        return;
    }
    // Kept before anything is sent: from here a crash or a kill cannot lose it.
    try {
        store_.queueListen(serviceNames_, *listen);
    } catch (const store::SqliteError& e) {
        qWarning("A listen could not be kept in the store: %s", e.what());
        return;
    }
    Q_EMIT listenCounted(*listen);
    onEverySender(&ListenSender::sendWaiting);
}

void Scrobbler::seeked(std::int64_t positionMs) {
    clock_.seeked(positionMs);
}

void Scrobbler::paused() {
    clock_.paused();
}

} // namespace quavera::scrobble
