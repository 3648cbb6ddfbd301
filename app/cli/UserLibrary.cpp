/*
 * Reads the library path and music folder from the preferences; an unset path falls back to the
 * default library path, while an unset folder gives an invalid QVariant and so an empty string.
 */
#include "app/cli/UserLibrary.h"

#include "app/library/LibraryLoader.h"
#include "platform/core/Defaults.h"

namespace quavera::cli {

PreferredLibrary preferredLibrary() {
    Defaults defaults;
    const QVariant path = defaults.objectForKey(QString::fromLatin1(QuaveraLibraryPathKey));
    const QVariant folder = defaults.objectForKey(QString::fromLatin1(QuaveraMusicFolderKey));
    return {expandTilde(path.isValid() ? path.toString().toStdString()
                                       : std::string(QuaveraDefaultLibraryPath)),
            folder.toString().toStdString()};
}

} // namespace quavera::cli
