/*
 * Works out where the application's folder is and derives the paths around it by string operations
 * alone, without checking that they exist.
 */
#include "platform/core/AppBundle.h"

#include <QDir>
#include <QFileInfo>

namespace quavera {

AppBundle::AppBundle(QString bundlePath) : bundlePath_(std::move(bundlePath)) {
    // With a trailing slash left on, containerPath() would return the bundle itself; a lone "/" is
    // kept.
    while (bundlePath_.size() > 1 && bundlePath_.endsWith(u'/'))
        bundlePath_.chop(1);
}

QString AppBundle::executablePath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

const AppBundle& AppBundle::mainBundle() {
    // Resolved once, on the first call; changing the variable later has no effect.
    static const AppBundle bundle = [] {
        const QString overridden = qEnvironmentVariable("QUAVERA_BUNDLE");
        if (!overridden.isEmpty())
            return AppBundle(overridden);
        // The executable sits directly inside the bundle folder.
        return AppBundle(QFileInfo(executablePath()).absolutePath());
    }();
    return bundle;
}

QString AppBundle::resourcePath() const {
    return bundlePath_ + QStringLiteral("/Resources");
}

QString AppBundle::containerPath() const {
    const qsizetype slash = bundlePath_.lastIndexOf(u'/');
    // Covers "/Quavera.app" (slash at 0) and a path without any slash (-1).
    if (slash <= 0)
        return QStringLiteral("/");
    return bundlePath_.left(slash);
}

} // namespace quavera
