// Watched music folders: kept in the preferences, rescanned at start and whenever something in
// them changes, so that the library follows what is on disk.
#include "app/controller/Controller.h"
#include "platform/core/Defaults.h"

namespace quavera {

namespace {
const QString kWatchedFoldersKey = QStringLiteral("QuaveraWatchedFolders");
}

std::vector<std::string> Controller::watchedFolders() const {
    std::vector<std::string> folders;
    for (const QString& folder : defaults_.objectForKey(kWatchedFoldersKey).toStringList())
        folders.push_back(folder.toStdString());
    return folders;
}

} // namespace quavera
