#include "app/playback/media/LinuxMountTable.h"

#include "app/playback/media/VolumeEjector.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/vfs.h>

namespace quavera {

namespace {

bool readsOne(const QString& flagPath) {
    QFile flag(flagPath);
    return flag.open(QIODevice::ReadOnly) && flag.read(8).trimmed() == "1";
}

// Names for the magic numbers statfs returns, for a mount point missing from
// the table (mounted or unmounted in between).
QString nameForMagic(unsigned long magic) {
    switch (magic) {
    case 0x9660:
        return QStringLiteral("iso9660");
    case 0x15013346:
        return QStringLiteral("udf");
    case 0x4d44:
        return QStringLiteral("vfat");
    case 0x2011BAB0:
        return QStringLiteral("exfat");
    case 0xEF53:
        return QStringLiteral("ext4");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

LinuxMountTable::LinuxMountTable(QString mountInfoPath, QString sysfsRoot)
    : mountInfoPath_(std::move(mountInfoPath)), sysfsRoot_(std::move(sysfsRoot)) {}

bool LinuxMountTable::isRemovable(unsigned major, unsigned minor) const {
    if (major == 0) // anonymous devices: tmpfs, proc, network and FUSE file systems
        return false;
    const QString link = sysfsRoot_ + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor);
    const QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false;
    // A partition carries no flag of its own; its disk, the folder above, does.
    const QString own = device + QStringLiteral("/removable");
    if (QFileInfo::exists(own))
        return readsOne(own);
    return readsOne(QFileInfo(device).absolutePath() + QStringLiteral("/removable"));
}

QStringList LinuxMountTable::mountedRemovableMedia() const {
    QStringList mountPoints;
    for (const MountEntry& entry : readMountInfo(mountInfoPath_))
        if (isRemovable(entry.major, entry.minor))
            mountPoints << entry.mountPoint;
    return mountPoints;
}

bool LinuxMountTable::entryAt(const QString& mountPoint, MountEntry& entry) const {
    bool found = false;
    for (MountEntry& candidate : readMountInfo(mountInfoPath_)) {
        if (candidate.mountPoint == mountPoint) {
            entry = std::move(candidate);
            found = true;
        }
    }
    return found;
}

FileSystemRecord LinuxMountTable::statfs(const QString& mountPoint) const {
    struct statfs info = {};
    if (::statfs(QFile::encodeName(mountPoint).constData(), &info) < 0)
        return {errno, {}};
    // statfs gives a magic number; the table has the kernel's own name for it.
    MountEntry entry;
    if (entryAt(mountPoint, entry))
        return {0, entry.fsType};
    return {0, nameForMagic(static_cast<unsigned long>(info.f_type))};
}

bool LinuxMountTable::unmountAndEjectDeviceAtPath(const QString& mountPoint) {
    MountEntry entry;
    if (!entryAt(mountPoint, entry))
        return false;
    switch (ejectWithUDisks(entry.source)) {
    case EjectResult::Done:
        return true;
    case EjectResult::Refused:
        return false;
    case EjectResult::Unavailable:
        return ejectWithKernel(mountPoint, entry.source);
    }
    return false;
}

} // namespace quavera
