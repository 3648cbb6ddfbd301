#include "app/controller/MusicFolders.h"

#include "platform/core/Defaults.h"

namespace quavera {

namespace {
const QString kLibrary = QStringLiteral("library");
const QString kFolder = QStringLiteral("folder");
} // namespace

std::string MusicFolderChoice::folderFor(const std::string& libraryKey) const {
    // A file that could not be read names no library: its songs, if any, are not mapped.
    if (libraryKey.empty())
        return {};
    const auto kept = byLibrary.find(libraryKey);
    return kept != byLibrary.end() ? kept->second : unassigned;
}

MusicFolderChoice MusicFolders::choice() const {
    return {read(), defaults_.objectForKey(QString::fromLatin1(QuaveraMusicFolderKey))
                        .toString()
                        .toStdString()};
}

QString MusicFolders::folderFor(const std::string& libraryKey) const {
    const auto folders = read();
    const auto kept = folders.find(libraryKey);
    return kept != folders.end() ? QString::fromStdString(kept->second) : QString();
}

void MusicFolders::setFolderFor(const std::string& libraryKey, const QString& folder) {
    if (libraryKey.empty())
        return;
    auto folders = read();
    if (folder.isEmpty())
        folders.erase(libraryKey);
    else
        folders[libraryKey] = folder.toStdString();
    write(folders);
}

void MusicFolders::assignUnassignedTo(const std::string& libraryKey) {
    const QString legacyKey = QString::fromLatin1(QuaveraMusicFolderKey);
    const QString unassigned = defaults_.objectForKey(legacyKey).toString();
    if (libraryKey.empty() || unassigned.isEmpty())
        return;
    if (folderFor(libraryKey).isEmpty())
        setFolderFor(libraryKey, unassigned);
    defaults_.removeObjectForKey(legacyKey);
}

std::map<std::string, std::string> MusicFolders::read() const {
    QSettings& settings = defaults_.settings();
    std::map<std::string, std::string> folders;
    const int count = settings.beginReadArray(QString::fromLatin1(QuaveraMusicFoldersKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const std::string library = settings.value(kLibrary).toString().toStdString();
        const std::string folder = settings.value(kFolder).toString().toStdString();
        if (!library.empty() && !folder.empty())
            folders[library] = folder;
    }
    settings.endArray();
    return folders;
}

void MusicFolders::write(const std::map<std::string, std::string>& folders) {
    QSettings& settings = defaults_.settings();
    const QString key = QString::fromLatin1(QuaveraMusicFoldersKey);
    settings.remove(key);
    settings.beginWriteArray(key, static_cast<int>(folders.size()));
    int i = 0;
    for (const auto& [library, folder] : folders) {
        settings.setArrayIndex(i++);
        settings.setValue(kLibrary, QString::fromStdString(library));
        settings.setValue(kFolder, QString::fromStdString(folder));
    }
    settings.endArray();
    settings.sync();
}

} // namespace quavera
