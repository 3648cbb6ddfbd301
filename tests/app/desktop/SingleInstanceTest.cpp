// One Quavera per runtime directory: a later start hands its files to the first.
#include "app/desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quavera::test {

namespace {

// Plays two program starts inside one process: the first instance lives on the test's thread, a
// later one on a thread of its own, and both share the directory below.
class SingleInstanceTest : public testing::Test {
protected:
    // A later start, on a thread of its own: its hand-over waits for the first instance,
    // which answers from this thread's event loop.
    std::future<SingleInstance::Role> startAnother(const QStringList& paths) {
        // launch::async is needed. A deferred call would run only in get(), so answerOf would wait
        // for a ready state that never comes. The paths are copied into the lambda because the
        // caller's list may be gone before the thread reads it.
        return std::async(std::launch::async, [this, paths] {
            SingleInstance later(directory());
            return later.claim(paths);
        });
    }
    // Runs the event loop until the later start has its answer.
    SingleInstance::Role answerOf(std::future<SingleInstance::Role>& later) {
        // Waiting and running events take turns, because the first instance can answer only while
        // this thread's loop runs. There is no time limit here: the loop ends when claim returns.
        while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return later.get();
    }
    // A folder inside the temporary one that does not exist yet, so claim has to make it and its
    // permissions can be checked.
    QString directory() const { return runtime.filePath(QStringLiteral("quavera")); }

    QTemporaryDir runtime;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheFirst) {
    SingleInstance first(directory());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);

    // A space and letters outside ASCII have to arrive unchanged.
    const QStringList files{QStringLiteral("/music/a b.mp3"), QStringLiteral("/music/Ünï.flac")};
    auto later = startAnother(files);
    EXPECT_EQ(answerOf(later), SingleInstance::Role::HandedOver);
    // The signal may already have come while answerOf ran events. wait counts only new signals, so
    // the count is looked at first.
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.first().first().toStringList(), files);

    // No files: the running one is only asked to come to the front.
    auto bare = startAnother({});
    EXPECT_EQ(answerOf(bare), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(received.count() == 2 || received.wait(2000));
    EXPECT_TRUE(received.at(1).first().toStringList().isEmpty());

    struct stat info {};
    // The mask leaves the permission bits and drops those for the file type; 0700 gives access to
    // the owner alone.
    ASSERT_EQ(::stat(QFile::encodeName(directory()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the socket's folder is private to the user";
}

TEST_F(SingleInstanceTest, TheGuardEndsWithItsInstance) {
    {
        SingleInstance first(directory());
        ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    }
    // The first instance was destroyed at the end of the block, so the same directory must be free
    // to claim again in the same process.
    SingleInstance next(directory());
    EXPECT_EQ(next.claim({}), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedInstanceIsReplaced) {
    // As a killed instance leaves it: the socket file, nobody listening, the lock free.
    ASSERT_TRUE(QDir().mkpath(directory()));
    // The same owner-only mode that a first claim gives the folder.
    QFile::setPermissions(directory(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray socketPath =
        QFile::encodeName(directory() + QStringLiteral("/instance.socket"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array, so the zero at its end stays and the path is terminated.
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    // bind makes the file and closing the descriptor does not remove it, which leaves the stale
    // socket this test needs.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(socketPath)));

    SingleInstance first(directory());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    // Becoming primary is not enough: the hand-over shows that the new socket at the old path
    // really answers.
    auto later = startAnother({QStringLiteral("/music/x.wav")});
    EXPECT_EQ(answerOf(later), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
}

TEST_F(SingleInstanceTest, RuntimeDirectoriesNeverSeeEachOther) {
    SingleInstance first(directory());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    QTemporaryDir otherRuntime;
    // Both instances are alive at once, so this holds only if lock and socket both belong to the
    // directory and not to the user or the machine.
    SingleInstance other(otherRuntime.filePath(QStringLiteral("quavera")));
    EXPECT_EQ(other.claim({}), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceTest, AnAnswerThatIsNoRequestIsDropped) {
    SingleInstance first(directory());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    QLocalSocket stranger;
    stranger.connectToServer(first.socketPath());
    ASSERT_TRUE(stranger.waitForConnected(2000));
    // Well-formed JSON followed by a line end, but an object where a list of files is expected.
    stranger.write("{\"not\": \"a list\"}\n");
    stranger.flush();
    // Runs events until the first instance hangs up, for at most 50 rounds of up to 20 ms, so a
    // connection left open fails the check below instead of hanging the test.
    for (int i = 0; i < 50 && stranger.state() == QLocalSocket::ConnectedState; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(stranger.state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(received.count(), 0);
}

} // namespace quavera::test
