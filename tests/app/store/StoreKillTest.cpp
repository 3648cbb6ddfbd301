// A process making changes is killed with SIGKILL at random moments; the store it leaves opens,
// passes the integrity check and holds every change the process had seen committed.

#include "app/store/LibraryStore.h"
#include "tests/app/store/StoreTestSupport.h"
#include "tests/support/PipedChild.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quavera::store {
namespace {

std::set<std::int64_t> readReported(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::set<std::int64_t> reported;
    // A line cut by the kill was not reported whole: it does not count.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        reported.insert(std::stoll(text.substr(start, end - start)));
    }
    return reported;
}

TEST(StoreKill, EveryReportedChangeSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.file("library.sqlite");
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int round = 0; round < 6; ++round) {
        auto [pid, fd] =
            test::startPipedChild({QUAVERA_STORE_KILL_CHILD, path, std::to_string(round)});
        ASSERT_GT(pid, 0);
        // Most rounds die during the writes, one may die while opening.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::set<std::int64_t> reported = readReported(fd);

        OpenOutcome opened = LibraryStore::open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        ASSERT_TRUE(opened.status == OpenStatus::Opened || opened.status == OpenStatus::Created)
            << opened.message;
        EXPECT_EQ(opened.store->integrityCheck(), "ok");
        const StoredChanges changes = opened.store->readChanges("pid:KILL");
        for (const std::int64_t i : reported) {
            const auto found =
                changes.songValues.find(static_cast<std::uint64_t>(round * 10000 + i));
            ASSERT_NE(found, changes.songValues.end()) << "round " << round << " change " << i;
            EXPECT_EQ(found->second.at(0).value, StoredValue(i));
        }
        std::printf("round %d: killed after %zu reported changes\n", round, reported.size());
    }
}

} // namespace
} // namespace quavera::store
