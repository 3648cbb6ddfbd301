/*
 * Gives the test process its own mount namespace at start-up and offers mounts inside it, so tests
 * can use a separate or read-only file system. The outcome is stored once in privateMounts, which
 * the mounting functions consult so that they never mount in the shared namespace.
 */
#include "tests/support/PrivateMounts.h"

#include <QFile>
#include <sched.h>
#include <sys/mount.h>

namespace quavera::test {

namespace {

// unshare(CLONE_NEWNS) refuses a process with several threads, so this runs
// during static initialisation, before the QApplication starts any.
bool enterPrivateNamespace() {
    // Fails without the needed privilege; the flag then stays false.
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // A new namespace can still share mount events with its parent; marking the whole tree private
    // stops that.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

const bool privateMounts = enterPrivateNamespace();

} // namespace

bool hasPrivateMounts() {
    return privateMounts;
}

bool mountScratch(const QString& folder) {
    return privateMounts &&
           ::mount("quavera-test", QFile::encodeName(folder).constData(), "tmpfs", 0, nullptr) == 0;
}

bool makeReadOnly(const QString& folder) {
    if (!privateMounts)
        return false;
    const QByteArray path = QFile::encodeName(folder);
    // A bind mount ignores MS_RDONLY when it is made, so the read-only flag needs the second,
    // remounting call.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    return ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) ==
           0;
}

bool unmount(const QString& folder) {
    return ::umount2(QFile::encodeName(folder).constData(), 0) == 0;
}

} // namespace quavera::test
