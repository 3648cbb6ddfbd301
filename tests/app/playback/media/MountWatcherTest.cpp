/*
 * Checks that a watcher compares the mounted volumes with those it knew and posts one notification
 * for each that came or went. The first test scripts the list and calls check() by hand; the
 * second mounts a real scratch volume and lets the watcher notice it by itself. The fixture counts
 * both kinds of notification.
 */
#include "app/playback/media/MountWatcher.h"

#include "app/playback/media/MountInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/PrivateMounts.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quavera;

namespace {

class MountWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        center.addObserver(notifications::NSWorkspaceDidMountNotification,
                           [this](const Notification&) { ++mounts; });
        center.addObserver(notifications::NSWorkspaceDidUnmountNotification,
                           [this](const Notification&) { ++unmounts; });
    }
    NotificationCenter center;
    int mounts = 0;
    int unmounts = 0;
};

QStringList allMountPoints() {
    QStringList points;
    for (const MountEntry& entry : readMountInfo())
        points << entry.mountPoint;
    return points;
}

} // namespace

TEST_F(MountWatcherTest, PostsOnePerVolumeThatCameOrWent) {
    QStringList table = {"/media/a", "/media/b"};
    // The lambda reads table by reference, so assigning to it changes what the next check() sees.
    // The path does not exist, which leaves the watcher without anything to watch.
    MountWatcher watcher([&] { return table; }, center, QStringLiteral("/nonexistent"));
    EXPECT_FALSE(watcher.isWatching());
    watcher.check();
    EXPECT_EQ(mounts + unmounts, 0);
    // Against a and b, this list adds c and d and drops a: two mounts, one unmount, and nothing
    // for b.
    table = {"/media/b", "/media/c", "/media/d"};
    watcher.check();
    EXPECT_EQ(mounts, 2);
    EXPECT_EQ(unmounts, 1);
    table.clear();
    watcher.check();
    // The three volumes left go at once, added to the one counted before.
    EXPECT_EQ(unmounts, 4);
}

TEST_F(MountWatcherTest, SeesRealMountsAndUnmounts) {
    if (!test::hasPrivateMounts())
        GTEST_SKIP() << "needs a private mount namespace (run as root)";
    // Built before the mount: volumes already there at the start are not announced.
    MountWatcher watcher(allMountPoints, center);
    ASSERT_TRUE(watcher.isWatching());
    QTemporaryDir dir;
    ASSERT_TRUE(test::mountScratch(dir.path()));
    // qWaitFor keeps the event loop running while it waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mounts == 1; }, 5000));
    ASSERT_TRUE(test::unmount(dir.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return unmounts == 1; }, 5000));
    EXPECT_EQ(mounts, 1);
}
