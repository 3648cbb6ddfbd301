// Finding the session bus, and a player that runs on without one.
#include "app/desktop/SessionBus.h"

#include "app/desktop/Mpris.h"
#include "tests/app/desktop/FakeMediaPlayer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quavera::test {

namespace {

// Sets the two variables for the test's length.
class BusEnvironment : public testing::Test {
protected:
    // Both variables are saved before they are changed. The address is unset because it takes
    // precedence and would hide what a test puts in the runtime folder.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        saved = {qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR")};
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override {
        restore("DBUS_SESSION_BUS_ADDRESS", saved.first);
        restore("XDG_RUNTIME_DIR", saved.second);
    }
    // qgetenv gives a null array for a variable that was not set, and an empty one for a variable
    // set to nothing. Testing isNull keeps the two apart, so an unset variable is unset again.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir runtime;
    std::pair<QByteArray, QByteArray> saved;
};

// A Qt message handler is a plain function without data of its own, so the messages are gathered
// in a global.
QStringList logged;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

} // namespace

TEST_F(BusEnvironment, TheAddressVariableComesFirst) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    EXPECT_EQ(sessionBusAddress(), QStringLiteral("unix:path=/run/user/1000/bus"));
}

// bind creates the socket file and nothing listens on it, so the search has to go by the kind of
// file and not by a connection.
TEST_F(BusEnvironment, TheRuntimeFolderSocketIsTheSessionBus) {
    EXPECT_FALSE(sessionBusAddress());
    const QString path = runtime.filePath(QStringLiteral("bus"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    // Strictly less, so that the zeroed array keeps a terminating zero after the copied path.
    ASSERT_LT(std::size_t(bytes.size()), sizeof address.sun_path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(sessionBusAddress(), QStringLiteral("unix:path=") + path);
    ::close(fd);
}

TEST_F(BusEnvironment, AFileThatIsNoSocketIsNoBus) {
    QFile file(runtime.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(sessionBusAddress());
}

TEST_F(BusEnvironment, WithoutABusThePlayerGoesOnAndTheLogSaysSoOnce) {
    FakeMediaPlayer player;
    Mpris mpris(player);
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    const bool started = mpris.start();
    // The former handler is back before the first check, so only messages from start are counted.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(started);
    EXPECT_FALSE(mpris.isRegistered());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("No D-Bus session bus")))
        << logged[0].toStdString();
    // Must do nothing when start has failed, as the player may go on calling it.
    mpris.checkForChanges();
    EXPECT_TRUE(player.calls.empty());
}

} // namespace quavera::test
