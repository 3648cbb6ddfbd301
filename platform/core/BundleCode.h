#pragma once

#include <QString>

namespace quavera {

// A plug-in bundle is a folder <Name>.bundle whose code is <Name>.so.
QString bundleCodePath(const QString& bundlePath);

// Loads the bundle's code, once per path for the life of the process (a loaded
// bundle is never unloaded). Returns the dlopen handle, or nullptr with the
// reason in *error.
void* loadBundleCode(const QString& bundlePath, QString* error);

// Whether the bundle's code is in the process now, whoever loaded it.
bool isBundleCodeLoaded(const QString& bundlePath);

} // namespace quavera
