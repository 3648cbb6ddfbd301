/*
 * Drains one service's queue in a loop driven by the event loop. sendWaiting takes a batch from
 * the store and submits it, answered() has the service judge the reply, and follow() updates the
 * store and either sends again, starts the retry timer or stops. inFlight_, the timer and refused_
 * together guard the entry, so calling sendWaiting at any moment is harmless. Listens leave the
 * queue only after an answer, so those in an interrupted request are still waiting next time.
 */
#include "app/scrobble/ListenSender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace quavera::scrobble {

ListenSender::ListenSender(store::LibraryStore& store, std::unique_ptr<ListenService> service,
                           QObject* parent)
    : QObject(parent), store_(store), service_(std::move(service)),
      network_(new QNetworkAccessManager(this)), retry_(this) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ListenSender::sendWaiting);
}

ListenSender::~ListenSender() {
    if (inFlight_) {
        // Disconnected first, because abort() emits finished at once and would run answered() on
        // an object being destroyed.
        inFlight_->disconnect(this);
        inFlight_->abort();
    }
}

void ListenSender::setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    // Also restarts the doubling; a retry already running keeps its wait.
    firstWait_ = nextWait_ = first;
    longestWait_ = longest;
}

std::string ListenSender::serviceName() const {
    return service_->name();
}

void ListenSender::sendWaiting() {
    // When the retry timer calls this slot it is no longer active, being single-shot, so the retry
    // itself passes.
    if (inFlight_ || retry_.isActive() || refused_) {
        return;
    }
    std::vector<Listen> batch;
    try {
        batch = store_.waitingListens(service_->name(), service_->batchLimit());
    } catch (const store::SqliteError& e) {
        retryLater({Verdict::RetryLater, e.what(), std::nullopt});
        return;
    }
    if (batch.empty()) {
        Q_EMIT queueEmpty();
        return;
    }
    // After a refused batch with ids 11 to 15, oneByOneUpTo_ is 15: listens go singly until the
    // front of the queue is 16 or more, then full batches return. This relies on ids growing in
    // sending order.
    if (batch.front().id <= oneByOneUpTo_) {
        batch.resize(1);
    }
    // The answer covers the request as a whole, so the ids are kept to know which listens it is
    // about.
    sentIds_.clear();
    for (const Listen& listen : batch) {
        sentIds_.push_back(listen.id);
    }
    inFlight_ = service_->submit(*network_, batch);
    connect(inFlight_, &QNetworkReply::finished, this, &ListenSender::answered);
}

void ListenSender::sendNowPlaying(const store::QueuedListen& song) {
    if (refused_) {
        return;
    }
    // Only of use while the song plays: never queued or tried again.
    QNetworkReply* reply = service_->nowPlaying(*network_, song);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void ListenSender::answered() {
    // Cleared before the answer is followed, since sendWaiting would return at once while
    // inFlight_ is set. The reply is deleted later because judge() still reads it.
    QNetworkReply* reply = std::exchange(inFlight_, nullptr);
    reply->deleteLater();
    const ServiceAnswer answer = service_->judge(*reply);
    try {
        follow(answer);
    } catch (const store::SqliteError& e) {
        // The store could not note the answer: the listens are still waiting, and go again.
        retryLater({Verdict::RetryLater, e.what(), std::nullopt});
    }
}

void ListenSender::follow(const ServiceAnswer& answer) {
    switch (answer.verdict) {
    case Verdict::Accepted:
        // Comes before the wait is reset: if the store throws here, the backoff goes on growing
        // instead of starting over.
        store_.removeListens(sentIds_);
        nextWait_ = firstWait_;
        Q_EMIT accepted(static_cast<int>(sentIds_.size()));
        sendWaiting();
        break;
    case Verdict::Refused:
        // A refused batch does not tell which listen is at fault, so nothing is set aside yet and
        // the same listens go again singly.
        if (sentIds_.size() > 1) {
            oneByOneUpTo_ = sentIds_.back();
        } else {
            store_.keepListensAside(sentIds_, answer.message);
            Q_EMIT keptAside(QString::fromStdString(answer.message));
        }
        sendWaiting();
        break;
    case Verdict::Unauthorised:
        // Nothing sets this back, so this sender stays stopped, for now-playing messages too; the
        // listens remain in the store.
        refused_ = true;
        Q_EMIT credentialsWereRefused(QString::fromStdString(answer.message));
        break;
    case Verdict::RetryLater:
        retryLater(answer);
        break;
    }
}

void ListenSender::retryLater(const ServiceAnswer& answer) {
    std::chrono::milliseconds wait = nextWait_;
    // A wait named by the server is used as it is, even beyond longestWait_, and leaves the
    // doubling untouched. Otherwise the default waits run 1 s, 2 s, 4 s and so on to 512 s, then
    // stay at 600 s.
    if (answer.retryInSeconds) {
        wait = std::chrono::seconds(*answer.retryInSeconds);
    } else {
        nextWait_ = std::min(nextWait_ * 2, longestWait_);
    }
    retry_.start(wait);
    Q_EMIT willRetry(static_cast<int>(wait.count()), QString::fromStdString(answer.message));
}

} // namespace quavera::scrobble
