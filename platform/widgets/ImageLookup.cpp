/*
 * Finds images by bare name in the main bundle's resource directory and returns them as pixmaps or
 * icons. A name is first resolved to a path, then loaded through a cache keyed by that path; an
 * unresolved name gives a null pixmap.
 */
#include "platform/widgets/ImageLookup.h"

#include "platform/core/AppBundle.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace quavera {

namespace {

struct CachedImage {
    QDateTime modified;
    qint64 size = -1;
    QPixmap pixmap;
};

// Decoding is cached per file, but the file is checked at every use so a
// replaced image is picked up at once.
QPixmap loadChecked(const QString& path) {
    static QHash<QString, CachedImage> cache;
    const QFileInfo info(path);
    // Inserts an empty entry for a new path; its null pixmap forces the first load.
    CachedImage& entry = cache[path];
    // A failed load leaves the pixmap null, so it is tried again on the next call.
    if (entry.pixmap.isNull() || entry.modified != info.lastModified() ||
        entry.size != info.size()) {
        entry.pixmap = QPixmap(path);
        entry.modified = info.lastModified();
        entry.size = info.size();
    }
    return entry.pixmap;
}

} // namespace

QString imagePathForName(const QString& name) {
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const QString base = AppBundle::mainBundle().resourcePath() + u'/' + name;
    // Order sets precedence: a .png wins over a .tiff of the same name.
    for (const char* extension : {".png", ".tiff", ".tif"}) {
        const QString candidate = base + QLatin1String(extension);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QPixmap imageNamed(const QString& name) {
    const QString path = imagePathForName(name);
    return path.isEmpty() ? QPixmap() : loadChecked(path);
}

QIcon iconNamed(const QString& name) {
    return QIcon(imageNamed(name));
}

} // namespace quavera
