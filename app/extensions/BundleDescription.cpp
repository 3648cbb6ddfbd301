/*
 * Turns a bundle's small key and value text into a BundleDescription, with limits on how much is
 * read and kept. Reading and parsing are separate, so the parser also works on text from
 * elsewhere.
 */
#include "app/extensions/BundleDescription.h"

#include <QFile>
#include <QList>

namespace quavera {

namespace {
// The file comes with a bundle from anywhere: read only a little of it.
constexpr qint64 kMaxFileBytes = 16 * 1024;
// Counted in QString's UTF-16 units after decoding, not in bytes of the file.
constexpr qsizetype kMaxValueLength = 200;
} // namespace

BundleDescription parseBundleDescription(const QByteArray& text) {
    BundleDescription description;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        // indexOf gives -1 without an equals sign and 0 with an empty key; both are skipped.
        if (line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        // Only the first equals sign divides, so "desc = a=b" keeps "a=b". A repeated key
        // overwrites the earlier value.
        const QString value =
            QString::fromUtf8(line.mid(equals + 1).trimmed()).left(kMaxValueLength);
        if (key == "name")
            description.name = value;
        else if (key == "desc")
            description.desc = value;
        else if (key == "dev")
            description.dev = value;
    }
    return description;
}

BundleDescription readBundleDescription(const QString& bundlePath) {
    QFile file(bundlePath + u'/' + QLatin1String(kBundleDescriptionFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseBundleDescription(file.read(kMaxFileBytes));
}

} // namespace quavera
