// The watcher reports changed folders, below the roots too, once changes settle.
#include "app/import/FolderWatcher.h"

#include "tests/app/import/SongFixtures.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace quavera::importer;
using namespace quavera::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Collects reports; waits for them with a generous limit.
class Reports {
public:
    // The returned function keeps a pointer to this object, so a Reports has to outlive its
    // watcher. The tests declare it first, which makes it the later one to be destroyed. The lock
    // lets the callback run on another thread than the test's.
    FolderWatcher::Changed callback() {
        return [this](std::vector<std::string> folders) {
            std::lock_guard lock(mutex_);
            reports_.push_back(std::move(folders));
            arrived_.notify_all();
        };
    }
    // Returns a copy of all reports so far: more than count if more have come, fewer if ten
    // seconds pass. Callers therefore check the size themselves.
    std::vector<std::vector<std::string>> waitFor(size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, 10s, [&] { return reports_.size() >= count; });
        return reports_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::vector<std::string>> reports_;
};

TEST(FolderWatcher, ReportsAChangeInASubfolder) {
    TemporaryFolder music;
    fs::create_directories(music.path() / "Artist/Album");
    Reports reports;
    FolderWatcher watcher({music.path().string()}, 200ms, reports.callback());
    ASSERT_TRUE(watcher.watching());
    std::ofstream(music / "Artist/Album/song.mp3") << "x";
    const auto received = reports.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::vector{music / "Artist/Album"});
}

TEST(FolderWatcher, WatchesFoldersMadeAfterItStarted) {
    TemporaryFolder music;
    Reports reports;
    FolderWatcher watcher({music.path().string()}, 200ms, reports.callback());
    fs::create_directories(music.path() / "New");
    // Waiting for the first report keeps the two changes apart; a write within the 200 ms could be
    // merged into it.
    ASSERT_EQ(reports.waitFor(1).size(), 1u);
    std::ofstream(music / "New/song.flac") << "x";
    const auto received = reports.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], std::vector{music / "New"});
}

TEST(FolderWatcher, ChangesInQuickSuccessionMakeOneReport) {
    TemporaryFolder music;
    fs::create_directories(music.path() / "A");
    Reports reports;
    // Settles well past the writes' spacing, even on a busy machine.
    FolderWatcher watcher({music.path().string()}, 1500ms, reports.callback());
    // The five writes take about 250 ms together, far less than the 1500 ms of quiet that a report
    // needs.
    for (int i = 0; i < 5; ++i) {
        std::ofstream(music / ("A/" + std::to_string(i) + ".mp3")) << "x";
        std::this_thread::sleep_for(50ms);
    }
    fs::remove(music / "A/0.mp3");
    std::ofstream(music / "top.mp3") << "x";
    const auto received = reports.waitFor(1);
    std::this_thread::sleep_for(2500ms); // a second report would have come by now
    // Returns at once, since one report is already there; a second one would make the size 2.
    EXPECT_EQ(reports.waitFor(1).size(), 1u);
    ASSERT_EQ(received.size(), 1u);
    // Six changes in A and one in the root still name each folder once, the root first.
    EXPECT_EQ(received[0], (std::vector{music.path().string(), music / "A"}));
}

} // namespace
