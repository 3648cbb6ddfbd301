#pragma once

#include <QString>
#include <QStringList>

namespace quavera {

// What statfs tells about a mounted volume: the file-system type name, or the
// error number when the query failed.
struct FileSystemRecord {
    int error = 0;
    QString typeName;
};

// The system's table of mounted volumes, as the eject action needs it. The real
// one reads the kernel's tables; tests give their own.
class MountTable {
public:
    virtual ~MountTable() = default;

    // Mount points of the mounted removable volumes, in the system's order.
    virtual QStringList mountedRemovableMedia() const = 0;
    virtual FileSystemRecord statfs(const QString& mountPoint) const = 0;
    // Unmounts the volume at the mount point and ejects its medium.
    virtual bool unmountAndEjectDeviceAtPath(const QString& mountPoint) = 0;
};

} // namespace quavera
