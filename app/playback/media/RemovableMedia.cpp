/*
 * Ejects the first removable volume, in the table's order, that has an optical disc's file system.
 * A volume that cannot be queried is logged and passed over.
 */
#include "app/playback/media/RemovableMedia.h"

#include "app/playback/media/MountTable.h"

#include <cstdio>
#include <cstring>

namespace quavera {

namespace {
void logToStandardError(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
}
} // namespace

// An empty `log` is replaced by standard error, so log_ can be called without a test.
RemovableMedia::RemovableMedia(MountTable& table, Log log)
    : table_(table), log_(log ? std::move(log) : Log(logToStandardError)) {}

bool RemovableMedia::isCdFileSystem(const QString& typeName) {
    return typeName == QLatin1String("cd9660") || typeName == QLatin1String("iso9660") ||
           typeName == QLatin1String("udf");
}

void RemovableMedia::eject() {
    // A copy, so volumes coming and going during the loop do not disturb it.
    const QStringList mountPoints = table_.mountedRemovableMedia();
    for (const QString& mountPoint : mountPoints) {
        const FileSystemRecord record = table_.statfs(mountPoint);
        if (record.error != 0) {
            // The text comes from the error kept in the record, as errno may have changed since.
            log_(QString::asprintf("got error %s\n", std::strerror(record.error)));
            continue;
        }
        if (isCdFileSystem(record.typeName)) {
            table_.unmountAndEjectDeviceAtPath(mountPoint);
            // One call tries one disc; later volumes are left alone.
            return;
        }
    }
}

} // namespace quavera
