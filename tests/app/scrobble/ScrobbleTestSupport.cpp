#include "tests/app/scrobble/ScrobbleTestSupport.h"

#include "app/scrobble/LastFm.h"
#include "app/scrobble/ListenBrainz.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace quavera::scrobble::test {

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        // The 20 ms cap brings control back to check the condition and deadline even while events
        // keep arriving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so a condition met in the last pass still counts.
    return done();
}

void settle(int milliseconds) {
    waitFor([] { return false; }, milliseconds);
}

Listen sampleListen(int n) {
    Listen listen;
    // The time identifies the listen: n = 3 gives 1'700'000'003. The "+" and "&" below test the
    // form encoding.
    listen.listenedAt = 1'700'000'000 + n;
    listen.artist = "Artist " + std::to_string(n);
    listen.title = "Song + Title " + std::to_string(n);
    listen.album = "Album & Co";
    listen.durationMs = 200'000;
    return listen;
}

std::map<QString, QString> formFields(const QByteArray& body) {
    std::map<QString, QString> fields;
    // Split before decoding, so an "&" sent as %26 stays inside its value. A literal "+" is not
    // turned into a space.
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields[QUrl::fromPercentEncoding(pair.left(eq))] =
            QUrl::fromPercentEncoding(pair.mid(eq + 1));
    }
    return fields;
}

std::vector<std::int64_t> sentTimes(const StandInRequest& request) {
    std::vector<std::int64_t> times;
    const QJsonDocument json = QJsonDocument::fromJson(request.body);
    if (json.isObject()) {
        for (const QJsonValue listen : json.object().value("payload").toArray()) {
            times.push_back(listen.toObject().value("listened_at").toInteger());
        }
        return times;
    }
    // Times come in the map's name order, so "timestamp[10]" precedes "timestamp[2]".
    for (const auto& [name, value] : formFields(request.body)) {
        if (name.startsWith("timestamp[")) {
            times.push_back(value.toLongLong());
        }
    }
    return times;
}

QByteArray requestKind(const StandInRequest& request) {
    const QJsonDocument json = QJsonDocument::fromJson(request.body);
    if (json.isObject()) {
        return json.object().value("listen_type").toString().toUtf8();
    }
    return formFields(request.body)["method"].toUtf8();
}

void ScrobbleTest::SetUp() {
    store::OpenOutcome opened = store::LibraryStore::open(dir_.file("library.sqlite"));
    ASSERT_TRUE(opened.store) << opened.message;
    store_ = std::move(opened.store);
    ASSERT_TRUE(server_.start());
}

std::unique_ptr<ListenSender> ScrobbleTest::sender(const std::string& service) {
    std::unique_ptr<ListenService> protocol;
    if (service == "lastfm") {
        protocol = std::make_unique<LastFm>(server_.url().resolved(QUrl("/2.0/")),
                                            LastFmCredentials{"KEY", "SECRET", "SESSION"});
    } else {
        protocol = std::make_unique<ListenBrainz>(server_.url(), "TOKEN");
    }
    auto made = std::make_unique<ListenSender>(*store_, std::move(protocol));
    made->setBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(100));
    return made;
}

void ScrobbleTest::queue(const std::string& service, int count) {
    store_->inOneTransaction([&](store::LibraryStore& store) {
        for (int n = 0; n < count; ++n) {
            store.queueListen({service}, sampleListen(n));
        }
    });
}

std::vector<StandInRequest> ScrobbleTest::submissions() const {
    std::vector<StandInRequest> found;
    for (const StandInRequest& request : server_.requests()) {
        const QByteArray kind = requestKind(request);
        // Any other kind counts, even an empty one, so an unexpected request upsets a test's
        // count.
        if (kind != "playing_now" && kind != "track.updateNowPlaying") {
            found.push_back(request);
        }
    }
    return found;
}

} // namespace quavera::scrobble::test
