/*
 * Checks that Defaults answers reads at once while its values also reach the file, both during its
 * life and when it is destroyed. The tests read the file directly through onDisk, so a value held
 * only in memory cannot pass.
 */
#include "platform/core/Defaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace quavera {
namespace {

using namespace std::chrono_literals;

// A file that is missing or not yet written reads as empty, so callers can poll it.
QByteArray onDisk(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another process (the next start, after a kill) reads only what is in the file.
TEST(Defaults, AValueReachesTheFileWithoutTheSetterWaitingOrAnEventLoop) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.conf"));
    Defaults defaults(path);
    defaults.setObjectForKey(QStringLiteral("kept"), QStringLiteral("Shown"));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The loop only sleeps and runs no Qt events, so the write has to happen without them.
    while (!onDisk(path).contains("Shown=kept") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(onDisk(path).contains("Shown=kept")) << onDisk(path).toStdString();
    // What this process reads comes from memory, at once.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("Shown")).toString(), QStringLiteral("kept"));
}

TEST(Defaults, TheLastOfManyQuickWritesAndRemovalsIsOnDiskWhenTheStoreCloses) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.conf"));
    {
        Defaults defaults(path);
        for (int i = 0; i <= 500; ++i) {
            defaults.setObjectForKey(i, QStringLiteral("Volume"));
            defaults.setObjectForKey(i, QStringLiteral("Gone"));
            defaults.removeObjectForKey(QStringLiteral("Gone"));
        }
        defaults.settings().setValue(QStringLiteral("Direct/Value"), 7);
        defaults.keep();
    }
    // Read after the block has destroyed the store. Of the 501 values only the last, 500, may
    // remain, and the key removed in each round must not reappear.
    const QByteArray text = onDisk(path);
    EXPECT_TRUE(text.contains("Volume=500")) << text.toStdString();
    EXPECT_FALSE(text.contains("Gone")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Direct]\nValue=7")) << text.toStdString();
}

} // namespace
} // namespace quavera
