// Up Next and the history outlive a process killed with SIGKILL, and come back as the songs
// of the library that are still there.

#include "app/store/LibraryStore.h"
#include "tests/app/store/StoreTestSupport.h"
#include "tests/support/PipedChild.h"

#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quavera::store {
namespace {

std::string nameOf(const SongRef& song) {
    return song->properties().name;
}

// The child remembers 1001 and 1002, queues 1003, 1004, 1005, puts 1006 in front and removes index
// 2, which is 1004. That leaves 1006, 1003, 1005 in Up Next.
TEST(PlayQueueKill, UpNextAndHistorySurviveSigkill) {
    test::TempDir dir;
    const std::string path = dir.file("library.sqlite");
    const auto [pid, out] = test::startPipedChild({QUAVERA_PLAY_QUEUE_KILL_CHILD, path});
    ASSERT_GT(pid, 0);
    char said[5] = {};
    // The child writes these five bytes after its flush, so the kill below comes after the commit.
    // If it fails earlier, the pipe closes and the short read fails here.
    ASSERT_EQ(::read(out, said, sizeof said), ssize_t(sizeof said));
    ::close(out);
    ASSERT_EQ(std::string(said, sizeof said), "kept\n");
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that ended by itself would not prove that the data outlives a kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    OpenOutcome opened = LibraryStore::open(path);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    EXPECT_EQ(opened.store->integrityCheck(), "ok");
    const KeptPlayQueue kept = opened.store->readPlayQueue("pid:QUEUE");
    EXPECT_EQ(kept, (KeptPlayQueue{{1006, 1003, 1005}, {1001, 1002}}));
    // The queue is kept per library key, so another key reads back empty.
    EXPECT_EQ(opened.store->readPlayQueue("pid:OTHER"), KeptPlayQueue{});

    // The library as read again: in another order, and without the song 1005.
    SongList library;
    // 1004 is in the library but was taken out of the queue, so it must not come back.
    for (const std::uint64_t id : {1003, 1002, 1006, 1001, 1004}) {
        library.push_back(std::make_shared<SongObj>());
        library.back()->properties().history.persistentID = id;
        library.back()->properties().name = std::to_string(id);
    }
    // The kept order decides, not the library's: 1006 stays ahead of 1003, and 1005 is skipped
    // without leaving a gap.
    const RestoredPlayQueue restored = restorePlayQueue(kept, library);
    std::vector<std::string> upNext, history;
    std::transform(restored.upNext.begin(), restored.upNext.end(), std::back_inserter(upNext),
                   nameOf);
    std::transform(restored.history.begin(), restored.history.end(), std::back_inserter(history),
                   nameOf);
    EXPECT_EQ(upNext, (std::vector<std::string>{"1006", "1003"}));
    EXPECT_EQ(history, (std::vector<std::string>{"1001", "1002"}));
}

} // namespace
} // namespace quavera::store
