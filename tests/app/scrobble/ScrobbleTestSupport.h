#pragma once
// A store in a private folder, a stand-in server, and what the server was sent, for the
// scrobbling tests.

#include "app/scrobble/ListenSender.h"
#include "tests/app/store/StoreTestSupport.h"
#include "tests/support/StandInServer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quavera::scrobble::test {

using quavera::test::StandInAnswer;
using quavera::test::StandInRequest;

// Runs the event loop until done() holds or the time is up; returns done().
bool waitFor(const std::function<bool()>& done, int milliseconds = 10'000);
// Runs the event loop for a while, for checking that nothing more happens.
void settle(int milliseconds = 300);

Listen sampleListen(int n);

// The listened_at of every listen a request carried (ListenBrainz JSON or Last.fm form).
std::vector<std::int64_t> sentTimes(const StandInRequest& request);
// listen_type for ListenBrainz, method for Last.fm.
QByteArray requestKind(const StandInRequest& request);
// A Last.fm form body as name → value.
std::map<QString, QString> formFields(const QByteArray& body);

class ScrobbleTest : public testing::Test {
protected:
    void SetUp() override;
    std::unique_ptr<ListenSender> sender(const std::string& service);
    void queue(const std::string& service, int count);
    // Requests that carried listens (not "playing now").
    std::vector<StandInRequest> submissions() const;

    quavera::test::TempDir dir_;
    std::unique_ptr<store::LibraryStore> store_;
    quavera::test::StandInServer server_;
};

} // namespace quavera::scrobble::test
