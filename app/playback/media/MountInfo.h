#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace quavera {

// One line of the kernel's mountinfo table.
struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    QString mountPoint;
    QString fsType;
    QString source;
};

inline constexpr const char* kProcMountInfo = "/proc/self/mountinfo";

// Entries in the kernel's order; lines that do not follow the format are skipped.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);
// Reads and parses the table; empty when it cannot be read.
std::vector<MountEntry> readMountInfo(const QString& path = QString::fromLatin1(kProcMountInfo));

} // namespace quavera
