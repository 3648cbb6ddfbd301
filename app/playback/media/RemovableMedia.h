#pragma once

#include <QString>
#include <functional>

namespace quavera {

class MountTable;

// Ejects a data CD: the first mounted removable volume with a CD file system.
class RemovableMedia {
public:
    using Log = std::function<void(const QString& line)>;

    // The log receives diagnostic lines; by default they go to the standard error.
    explicit RemovableMedia(MountTable& table, Log log = {});

    void eject();

    // ISO 9660 is "cd9660" on the original platform and "iso9660" on Linux;
    // Linux mounts many CDs as "udf".
    static bool isCdFileSystem(const QString& typeName);

private:
    MountTable& table_;
    Log log_;
};

} // namespace quavera
