// The file check on disk: the first file that is there, found by a thread of its own and
// answered through the event loop; a search replaced or cancelled never answers.
#include "app/playback/SongFileCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace quavera::test {

namespace {

class DiskFileCheck : public ::testing::Test {
protected:
    std::string file(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string made(const std::string& name) const {
        std::ofstream(file(name)) << "sound";
        return file(name);
    }
    // Runs the event loop until the search answers, or a minute has passed.
    static void waitFor(const std::optional<int>& answer) {
        QTimer wake;
        wake.start(50);
        QDeadlineTimer deadline(60000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTemporaryDir dir;
    QObject receiver;
    DiskSongFileCheck check{[this](std::function<void()> work) {
        QMetaObject::invokeMethod(&receiver, std::move(work), Qt::QueuedConnection);
    }};
};

TEST_F(DiskFileCheck, LooksAtOneFileAtOnce) {
    EXPECT_FALSE(check.isMissing(made("here.mp3")));
    EXPECT_TRUE(check.isMissing(file("gone.mp3")));
    EXPECT_TRUE(check.isMissing(dir.path().toStdString())); // a folder is no song
}

TEST_F(DiskFileCheck, FindsTheFirstFileThatIsThere) {
    std::optional<int> answer;
    check.findFirstPresent({file("gone.mp3"), file("lost.flac"), made("here.mp3"), made("too.mp3")},
                           [&answer](int found) { answer = found; });
    EXPECT_FALSE(answer); // never on the caller's own time
    waitFor(answer);
    EXPECT_EQ(answer, 2);
}

TEST_F(DiskFileCheck, AnswersMinusOneWhenNoneIsThere) {
    std::optional<int> answer;
    check.findFirstPresent({file("gone.mp3"), file("lost.flac")},
                           [&answer](int found) { answer = found; });
    waitFor(answer);
    EXPECT_EQ(answer, -1);
}

TEST_F(DiskFileCheck, ANewerSearchReplacesTheOneRunning) {
    std::optional<int> first, second;
    check.findFirstPresent({made("here.mp3")}, [&first](int found) { first = found; });
    check.findFirstPresent({file("gone.mp3"), made("here.mp3")},
                           [&second](int found) { second = found; });
    waitFor(second);
    EXPECT_EQ(second, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(first);
}

TEST_F(DiskFileCheck, ACancelledSearchNeverAnswers) {
    std::optional<int> cancelled;
    check.findFirstPresent({made("here.mp3")}, [&cancelled](int found) { cancelled = found; });
    check.cancel();
    // Time for its thread to have posted, were it going to.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancelled);
}

} // namespace

} // namespace quavera::test
