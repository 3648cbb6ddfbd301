/*
 * Turns a bundle folder into the path of its shared object and opens that with dlopen, keeping the
 * handles in one process-wide table. The table has no lock, so calls to loadBundleCode() must not
 * overlap.
 */
#include "platform/core/BundleCode.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

namespace quavera {

namespace {
QHash<QString, void*>& loaded() {
    static QHash<QString, void*> handles;
    return handles;
}
} // namespace

QString bundleCodePath(const QString& bundlePath) {
    const QFileInfo bundle(bundlePath);
    // completeBaseName() drops only the last suffix: "A.b.bundle" gives "A.b.bundle/A.b.so".
    return bundle.filePath() + u'/' + bundle.completeBaseName() + QStringLiteral(".so");
}

void* loadBundleCode(const QString& bundlePath, QString* error) {
    const QString code = bundleCodePath(bundlePath);
    // The canonical path makes symlinked spellings share one entry; it is empty when the file does
    // not exist.
    const QString key = QFileInfo(code).canonicalFilePath();
    if (key.isEmpty()) {
        *error = QStringLiteral("no code at %1").arg(code);
        return nullptr;
    }
    if (void* handle = loaded().value(key))
        return handle;
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    void* handle = ::dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    loaded().insert(key, handle);
    return handle;
}

bool isBundleCodeLoaded(const QString& bundlePath) {
    const QString key = QFileInfo(bundleCodePath(bundlePath)).canonicalFilePath();
    if (key.isEmpty())
        return false;
    void* handle = ::dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle); // drops only the reference RTLD_NOLOAD just took
    return handle != nullptr;
}

} // namespace quavera
