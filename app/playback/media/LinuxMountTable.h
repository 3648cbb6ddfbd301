#pragma once

#include "app/playback/media/MountInfo.h"
#include "app/playback/media/MountTable.h"

namespace quavera {

// The mount table of the running system: mountinfo for what is mounted, the
// block device's "removable" flag in sysfs, statfs for the file system, and
// UDisks2 (or the kernel) to unmount and eject. The paths are parameters so
// tests can give a table and a sysfs tree of their own.
class LinuxMountTable : public MountTable {
public:
    explicit LinuxMountTable(QString mountInfoPath = QString::fromLatin1(kProcMountInfo),
                             QString sysfsRoot = QStringLiteral("/sys"));

    QStringList mountedRemovableMedia() const override;
    FileSystemRecord statfs(const QString& mountPoint) const override;
    bool unmountAndEjectDeviceAtPath(const QString& mountPoint) override;

    bool isRemovable(unsigned major, unsigned minor) const;

private:
    // The entry mounted last at the mount point: the one a path lookup reaches.
    bool entryAt(const QString& mountPoint, MountEntry& entry) const;

    QString mountInfoPath_;
    QString sysfsRoot_;
};

} // namespace quavera
