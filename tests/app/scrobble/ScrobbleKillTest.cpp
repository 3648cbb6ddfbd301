// A process killed with SIGKILL right after a listen counted, before the service heard of it:
// the listen is in the store it leaves, and the next start sends it once.

#include "app/scrobble/ListenBrainz.h"
#include "tests/app/scrobble/ScrobbleTestSupport.h"
#include "tests/support/PipedChild.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quavera::scrobble::test {
namespace {

std::string readLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

TEST_F(ScrobbleTest, KillAfterCountingKeepsTheListenForTheNextStart) {
    const std::string path = dir_.file("killed.sqlite");
    // The child's server takes the connection and never answers, so nothing can
    // have been accepted when the kill comes.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto [pid, out] =
        quavera::test::startPipedChild({QUAVERA_SCROBBLE_KILL_CHILD, path,
                                        "http://127.0.0.1:" + std::to_string(silent.serverPort())});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(readLine(out), "counted");
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    ASSERT_TRUE(WIFSIGNALED(status));

    store::OpenOutcome reopened = store::LibraryStore::open(path);
    ASSERT_TRUE(reopened.store);
    ListenSender sending(*reopened.store, std::make_unique<ListenBrainz>(server_.url(), "TOKEN"));
    sending.sendWaiting();
    ASSERT_TRUE(
        waitFor([&] { return reopened.store->waitingListens("listenbrainz", 10).empty(); }));
    sending.sendWaiting();
    settle();
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(sentTimes(submissions()[0]), std::vector<std::int64_t>{1'700'000'777});
    EXPECT_TRUE(submissions()[0].body.contains("Before Sending"));
}

} // namespace
} // namespace quavera::scrobble::test
