#pragma once

#include <QString>

namespace quavera::test {

// True when the test process runs in a mount namespace of its own (it made one
// before main, while it still had a single thread). Mounts made there are
// invisible to the rest of the machine and vanish with the process.
bool hasPrivateMounts();

// mount -t tmpfs at the folder; a read-only bind mount of the folder onto
// itself. Both need hasPrivateMounts(); they return false on failure.
bool mountScratch(const QString& folder);
bool makeReadOnly(const QString& folder);
bool unmount(const QString& folder);

} // namespace quavera::test
