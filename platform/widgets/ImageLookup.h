#pragma once

#include "platform/core/ImageNames.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quavera {

// Images by name, looked up among the application's resources at each use, so
// a skin that replaces a file changes what is shown without a restart.
// Extensions are tried in the order png, tiff, tif. An unknown name gives a
// null (empty) image.
QPixmap imageNamed(const QString& name);
QIcon iconNamed(const QString& name);
// The file an image name resolves to, or an empty string.
QString imagePathForName(const QString& name);

} // namespace quavera
