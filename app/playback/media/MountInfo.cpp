/*
 * Turns the text of the kernel's mount table into MountEntry records. Each line is split at
 * spaces, its fixed fields are taken by position and the rest are found from the lone "-" after
 * the optional ones.
 */
#include "app/playback/media/MountInfo.h"

#include <QFile>
#include <QList>

namespace quavera {

namespace {

// The kernel writes space, tab, newline and backslash in paths as \ooo.
QString unescapeField(const QByteArray& field) {
    // Bytes are gathered first and decoded as UTF-8 at the end, so a character of several bytes is
    // decoded whole.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            // "\040" is octal for 32 and becomes a space, while "\400" is 256, too large for a
            // byte, and stays as written.
            if (ok && digits.size() == 3 && code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool parseDevice(const QByteArray& field, MountEntry& entry) {
    const qsizetype colon = field.indexOf(':');
    if (colon < 0)
        return false;
    bool majorOk = false;
    bool minorOk = false;
    entry.major = field.left(colon).toUInt(&majorOk);
    entry.minor = field.mid(colon + 1).toUInt(&minorOk);
    return majorOk && minorOk;
}

// id parent major:minor root mount-point options [optional...] - type source super-options
bool parseLine(const QByteArray& line, MountEntry& entry) {
    const QList<QByteArray> fields = line.split(' ');
    // The optional fields vary in number, so the separator is searched for after the six fixed
    // fields. Six, the separator and three more make the minimum of ten; a missing separator gives
    // -1 and fails the test below.
    const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
    if (fields.size() < 10 || separator < 6 || separator + 2 >= fields.size())
        return false;
    if (!parseDevice(fields[2], entry))
        return false;
    entry.mountPoint = unescapeField(fields[4]);
    entry.fsType = unescapeField(fields[separator + 1]);
    entry.source = unescapeField(fields[separator + 2]);
    return true;
}

} // namespace

std::vector<MountEntry> parseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // A fresh entry per line, since parseLine may fill in the device numbers before it rejects
        // the line.
        MountEntry entry;
        if (parseLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<MountEntry> readMountInfo(const QString& path) {
    QFile file(path);
    // readAll: the file is a proc file of unknown size that reports 0.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(file.readAll());
}

} // namespace quavera
