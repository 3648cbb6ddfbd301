// Sending the queued listens to a stand-in server that answers as the services do, troubles
// included: every listen arrives once, refused ones are kept aside, refused credentials stop
// the sending.

#include "app/scrobble/LastFm.h"
#include "app/scrobble/ListenBrainz.h"
#include "tests/app/scrobble/ScrobbleTestSupport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <set>

namespace quavera::scrobble::test {
namespace {

// A multiset keeps repeated times, so a listen that was sent twice shows up as two.
std::multiset<std::int64_t> allSentTimes(const std::vector<StandInRequest>& requests) {
    std::multiset<std::int64_t> times;
    for (const StandInRequest& request : requests) {
        for (std::int64_t time : sentTimes(request)) {
            times.insert(time);
        }
    }
    return times;
}

// One way for the server to fail, for which the listen must stay queued and be sent again.
struct Trouble {
    std::string name;
    StandInAnswer answer;
};

void PrintTo(const Trouble& c, std::ostream* out) {
    *out << c.name;
}

// The header gives the wait in seconds: "1" leads to a retry after 1000 ms.
StandInAnswer rateLimited(const QByteArray& resetIn) {
    StandInAnswer answer = StandInAnswer::withStatus(429);
    answer.headers.append({"X-RateLimit-Reset-In", resetIn});
    return answer;
}

// The fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RetryAfterTrouble : public ScrobbleTest, public testing::WithParamInterface<Trouble> {};

TEST_P(RetryAfterTrouble, SendsTheListenAgainAndOnlyOnceAccepted) {
    queue("listenbrainz", 1);
    // The trouble comes twice and the server accepts after that, which makes three submissions of
    // the same listen.
    server_.script({GetParam().answer, GetParam().answer});
    auto sending = sender("listenbrainz");
    sending->sendWaiting();
    // An empty queue is the sign of acceptance: the listen leaves the store only once the server
    // has taken it.
    ASSERT_TRUE(waitFor([&] { return store_->waitingListens("listenbrainz", 10).empty(); }));
    const std::vector<StandInRequest> sent = submissions();
    ASSERT_EQ(sent.size(), 3u);
    for (const StandInRequest& request : sent) {
        EXPECT_EQ(sentTimes(request), std::vector<std::int64_t>{1'700'000'000});
    }
    // Accepted means gone: asking again sends nothing.
    sending->sendWaiting();
    settle();
    EXPECT_EQ(submissions().size(), 3u);
}

// The rate limit names zero seconds, so the server's own wait does not hold up this test; the next
// test covers a real one.
INSTANTIATE_TEST_SUITE_P(Answers, RetryAfterTrouble,
                         testing::Values(Trouble{"ServerError", StandInAnswer::withStatus(500)},
                                         Trouble{"Unavailable", StandInAnswer::withStatus(503)},
                                         Trouble{"RateLimited", rateLimited("0")},
                                         Trouble{"DroppedConnection", StandInAnswer::dropped()}),
                         [](const auto& info) { return info.param.name; });

// Checks both sides of the wait: nothing goes out half a second into the one second asked for, and
// the listen still arrives afterwards.
TEST_F(ScrobbleTest, RateLimitWaitsAsLongAsTheServerSays) {
    queue("listenbrainz", 1);
    server_.script(rateLimited("1"));
    auto sending = sender("listenbrainz");
    // The spy is attached before sending starts so that the first retry signal is caught; its
    // argument is the delay in milliseconds.
    QSignalSpy retries(sending.get(), &ListenSender::willRetry);
    sending->sendWaiting();
    ASSERT_TRUE(retries.wait(5000));
    EXPECT_EQ(retries.at(0).at(0).toInt(), 1000);
    settle(500);
    EXPECT_EQ(submissions().size(), 1u) << "sent again before the server's time";
    ASSERT_TRUE(waitFor([&] { return store_->waitingListens("listenbrainz", 10).empty(); }));
}

TEST_F(ScrobbleTest, ServerDownThenUpDeliversEachListenOnce) {
    queue("listenbrainz", 3);
    // Nothing listens at first: the connection is refused.
    auto sending = std::make_unique<ListenSender>(
        *store_, std::make_unique<ListenBrainz>(QUrl("http://127.0.0.1:1"), "TOKEN"));
    // Short delays let two retries come within moments.
    sending->setBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    QSignalSpy retries(sending.get(), &ListenSender::willRetry);
    sending->sendWaiting();
    ASSERT_TRUE(waitFor([&] { return retries.size() >= 2; }));
    // Failed connections must leave all three listens in the queue.
    EXPECT_EQ(store_->waitingListens("listenbrainz", 10).size(), 3u);

    auto again = sender("listenbrainz");
    again->sendWaiting();
    ASSERT_TRUE(waitFor([&] { return store_->waitingListens("listenbrainz", 10).empty(); }));
    EXPECT_EQ(allSentTimes(submissions()),
              (std::multiset<std::int64_t>{1'700'000'000, 1'700'000'001, 1'700'000'002}));
}

// The number of requests follows from the batch size: 1001 listens make 1000 + 1, so 2 requests,
// or 20 times 50 + 1, so 21.
struct BatchCase {
    std::string service;
    std::size_t largestBatch;
    std::size_t requests;
};

void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.service;
}

class Batches : public ScrobbleTest, public testing::WithParamInterface<BatchCase> {};

TEST_P(Batches, ThousandAndOneListensGoInAllowedBatches) {
    const BatchCase& c = GetParam();
    queue(c.service, 1001);
    auto sending = sender(c.service);
    sending->sendWaiting();
    // Allows thirty seconds, since one of the services needs 21 requests in a row.
    ASSERT_TRUE(waitFor([&] { return store_->waitingListens(c.service, 10).empty(); }, 30'000));
    const std::vector<StandInRequest> sent = submissions();
    EXPECT_EQ(sent.size(), c.requests);
    for (const StandInRequest& request : sent) {
        EXPECT_LE(sentTimes(request).size(), c.largestBatch);
    }
    // Queued listen n carries the time 1'700'000'000 + n. Comparing multisets shows a missing
    // listen as well as a doubled one, whatever the order of the batches.
    std::multiset<std::int64_t> expected;
    for (int n = 0; n < 1001; ++n) {
        expected.insert(1'700'000'000 + n);
    }
    EXPECT_EQ(allSentTimes(sent), expected);
}

INSTANTIATE_TEST_SUITE_P(Services, Batches,
                         testing::Values(BatchCase{"listenbrainz", 1000, 2},
                                         BatchCase{"lastfm", 50, 21}),
                         [](const auto& info) { return info.param.service; });

// Of 1001 listens the first thousand fill one request, sent as an import, and the one left over
// goes alone as a single.
TEST_F(ScrobbleTest, ListenBrainzBatchIsAnImportAndALoneListenASingle) {
    queue("listenbrainz", 1001);
    auto sending = sender("listenbrainz");
    sending->sendWaiting();
    ASSERT_TRUE(waitFor([&] { return submissions().size() == 2; }));
    EXPECT_EQ(requestKind(submissions()[0]), "import");
    EXPECT_EQ(requestKind(submissions()[1]), "single");
    EXPECT_EQ(submissions()[0].headers.value("authorization"), "Token TOKEN");
}

TEST_F(ScrobbleTest, RefusedListenIsKeptAsideWithTheMessageAndNotRetried) {
    queue("listenbrainz", 3);
    // The answers are used in order: the batch of three is refused, then the listens go one by one
    // and the second of them is refused. An empty answer stands for acceptance.
    server_.script({StandInAnswer::withStatus(400, R"({"code":400,"error":"batch refused"})"),
                    {},
                    StandInAnswer::withStatus(400, R"({"code":400,"error":"Bad listen"})"),
                    {}});
    auto sending = sender("listenbrainz");
    sending->sendWaiting();
    ASSERT_TRUE(waitFor([&] { return store_->waitingListens("listenbrainz", 10).empty(); }));
    const std::vector<store::QueuedListen> aside = store_->keptAsideListens("listenbrainz");
    ASSERT_EQ(aside.size(), 1u);
    // The time ending in 1 belongs to the second listen, and the message is the one given to its
    // own request, not the batch's.
    EXPECT_EQ(aside[0].listenedAt, 1'700'000'001);
    EXPECT_EQ(aside[0].refused, "Bad listen");
    // The three went once each after the refused batch; the refused one never again.
    sending->sendWaiting();
    settle();
    // Each time appears twice, once from the batch and once from the single request. A retry of
    // the refused listen would add a third 1'700'000'001.
    EXPECT_EQ(allSentTimes(submissions()),
              (std::multiset<std::int64_t>{1'700'000'000, 1'700'000'000, 1'700'000'001,
                                           1'700'000'001, 1'700'000'002, 1'700'000'002}));
}

// Unlike a refused listen, a refused token says nothing about the listens: both stay waiting, and
// none is put aside.
TEST_F(ScrobbleTest, RefusedTokenStopsSendingAndKeepsTheListens) {
    queue("listenbrainz", 2);
    server_.script(StandInAnswer::withStatus(401, R"({"code":401,"error":"Invalid token"})"));
    auto sending = sender("listenbrainz");
    QSignalSpy refused(sending.get(), &ListenSender::credentialsWereRefused);
    sending->sendWaiting();
    // The reply arrives through the event loop, so the signal cannot have been emitted before this
    // wait begins.
    ASSERT_TRUE(refused.wait(5000));
    EXPECT_EQ(refused.at(0).at(0).toString(), "Invalid token");
    // Asking again after the refusal must send nothing, so the count below stays at one.
    sending->sendWaiting();
    settle();
    EXPECT_EQ(submissions().size(), 1u);
    EXPECT_TRUE(sending->credentialsRefused());
    EXPECT_EQ(store_->waitingListens("listenbrainz", 10).size(), 2u);
}

// Pairs a Last.fm error code with the verdict it must lead to.
struct LastFmErrorCase {
    std::string name;
    int error;
    Verdict verdict;
};

void PrintTo(const LastFmErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class LastFmErrors : public ScrobbleTest, public testing::WithParamInterface<LastFmErrorCase> {};

// Calls submit and judge directly, without a sender or a queue, so the verdict itself can be
// checked. The status is 403 for every code, so a judgement by status alone could not tell the
// cases apart.
TEST_P(LastFmErrors, ErrorCodeDecidesTheListensFate) {
    const LastFmErrorCase& c = GetParam();
    const QByteArray body = QByteArray(R"({"error":)") + QByteArray::number(c.error) +
                            R"(,"message":"said by Last.fm"})";
    // Last.fm gives its errors with HTTP statuses that vary: the code in the body decides.
    server_.script(StandInAnswer::withStatus(403, body));
    QNetworkAccessManager network;
    LastFm lastFm(server_.url(), {"KEY", "SECRET", "SESSION"});
    QNetworkReply* reply = lastFm.submit(network, {sampleListen(1)});
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const ServiceAnswer answer = lastFm.judge(*reply);
    EXPECT_EQ(answer.verdict, c.verdict);
    EXPECT_EQ(answer.message, "said by Last.fm");
    // The reply is deleted here by the test, after judge has read it.
    delete reply;
}

// Session and signature errors point to the credentials, rate limits and outages to a later try,
// and bad parameters to the listen itself.
INSTANTIATE_TEST_SUITE_P(Codes, LastFmErrors,
                         testing::Values(LastFmErrorCase{"InvalidSession", 9,
                                                         Verdict::Unauthorised},
                                         LastFmErrorCase{"BadSignature", 13, Verdict::Unauthorised},
                                         LastFmErrorCase{"RateLimited", 29, Verdict::RetryLater},
                                         LastFmErrorCase{"Unavailable", 16, Verdict::RetryLater},
                                         LastFmErrorCase{"InvalidParameters", 6, Verdict::Refused}),
                         [](const auto& info) { return info.param.name; });

// Works the signature out again from the fields the server received. The plus and the ampersand in
// the title and album also show that the form encoding brings such characters through intact.
TEST_F(ScrobbleTest, LastFmScrobbleIsSignedWithTheUsersSecret) {
    queue("lastfm", 1);
    auto sending = sender("lastfm");
    sending->sendWaiting();
    ASSERT_TRUE(waitFor([&] { return submissions().size() == 1; }));
    // The map keeps the fields sorted by name, the order in which they have to be signed.
    std::map<QString, QString> fields = formFields(submissions()[0].body);
    EXPECT_EQ(fields["track[0]"], "Song + Title 0");
    EXPECT_EQ(fields["album[0]"], "Album & Co");
    EXPECT_EQ(fields["sk"], "SESSION");
    EXPECT_EQ(fields["format"], "json");
    const QString sig = fields["api_sig"];
    // The signature cannot be part of the text it signs; format is left out as well, in the loop
    // below.
    fields.erase("api_sig");
    QByteArray text;
    for (const auto& [name, value] : fields) {
        if (name != "format") {
            // Names and values are joined without separators, and the secret follows at the very
            // end.
            text += name.toUtf8() + value.toUtf8();
        }
    }
    EXPECT_EQ(
        sig,
        QCryptographicHash::hash(QByteArray(text + "SECRET"), QCryptographicHash::Md5).toHex());
}

// The parameters are given out of order and with format among them, so the hash matches only if
// the function sorts them and leaves format out.
TEST(LastFmSignature, MatchesAHashWorkedOutByHand) {
    // md5("api_keyKEYmethodauth.getSessiontokenTOKENSECRET"), computed outside the code.
    EXPECT_EQ(lastFmSignature({{"method", "auth.getSession"},
                               {"token", "TOKEN"},
                               {"api_key", "KEY"},
                               {"format", "json"}},
                              "SECRET"),
              "5479efdba54a79385144dca24a423b8a");
}

TEST(ListenBrainzListen, OversizedTextsAreShortenedUnderTheLimit) {
    Listen huge = sampleListen(1);
    // Both texts are far too long: the title has 50'005 bytes, and the artist's 20'000 characters
    // grow to 120'000 bytes once escaped. Measuring the texts before escaping would underrate the
    // artist sixfold.
    huge.title = "Name " + std::string(50'000, 'x');
    huge.artist = std::string(20'000, '\x01'); // escaped as \u0001 in JSON, six bytes each
    const QByteArray json = listenBrainzListenJson(huge, true);
    EXPECT_LE(json.size(), listenBrainzMaxListenBytes);
    const QJsonObject track =
        QJsonDocument::fromJson(json).object().value("track_metadata").toObject();
    // The title must be cut from its end rather than dropped, and the short album name must come
    // through unchanged.
    EXPECT_TRUE(track.value("track_name").toString().startsWith("Name xxx"));
    EXPECT_EQ(track.value("release_name").toString(), "Album & Co");
}

// valid and refused are both false when the server gave no verdict on the token, so that an outage
// is not taken for a bad token.
struct ValidityCase {
    std::string name;
    StandInAnswer answer;
    bool valid;
    bool refused;
    QString userName;
};

void PrintTo(const ValidityCase& c, std::ostream* out) {
    *out << c.name;
}

class TokenCheck : public ScrobbleTest, public testing::WithParamInterface<ValidityCase> {};

TEST_P(TokenCheck, ValidateTokenTellsTheUserOrTheRefusal) {
    const ValidityCase& c = GetParam();
    server_.script(c.answer);
    QNetworkAccessManager network;
    ListenBrainz service(server_.url(), "TOKEN");
    QNetworkReply* reply = service.validateToken(network);
    // The answer is read only once the reply has finished, as its body is incomplete before that.
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const TokenValidity validity = readTokenValidity(*reply);
    EXPECT_EQ(validity.valid, c.valid);
    EXPECT_EQ(validity.refused, c.refused);
    EXPECT_EQ(validity.userName, c.userName);
    EXPECT_EQ(server_.requests().back().path, "/1/validate-token");
    delete reply;
}

// A refusal can come as status 401 or as a 200 whose body says valid is false; both must give
// refused. A 502 gives neither, and the user name is filled only for a valid token.
INSTANTIATE_TEST_SUITE_P(
    Answers, TokenCheck,
    testing::Values(ValidityCase{"Valid",
                                 StandInAnswer::withStatus(
                                     200, R"({"code":200,"valid":true,"user_name":"rob"})"),
                                 true, false, "rob"},
                    ValidityCase{"InvalidInBody",
                                 StandInAnswer::withStatus(200, R"({"code":200,"valid":false})"),
                                 false, true, ""},
                    ValidityCase{"Unauthorised", StandInAnswer::withStatus(401), false, true, ""},
                    ValidityCase{"ServerDown", StandInAnswer::withStatus(502), false, false, ""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace quavera::scrobble::test
