/*
 * Keeps, per library key, one music folder and a list of from/to folder mappings, as two arrays in
 * the settings. Nothing is cached: a lookup reads its array again, and a change reads the whole
 * array into a map, alters the map and writes the array anew. choice() gathers both arrays, and
 * the one folder kept outside them, into a plain value that answers without the settings. An empty
 * library key finds nothing and stores nothing.
 */
#include "app/controller/MusicFolders.h"

#include "platform/core/Defaults.h"

namespace quavera {

namespace {
const QString kLibrary = QStringLiteral("library");
const QString kFolder = QStringLiteral("folder");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
} // namespace

// Falls back to the unassigned folder, which MusicFolders::folderFor() does not do: there a
// library without a folder of its own gets an empty string.
std::string MusicFolderChoice::folderFor(const std::string& libraryKey) const {
    // A file that could not be read names no library: its songs, if any, are not mapped.
    if (libraryKey.empty())
        return {};
    const auto kept = byLibrary.find(libraryKey);
    return kept != byLibrary.end() ? kept->second : unassigned;
}

std::vector<FolderMapping> MusicFolderChoice::mappingsFor(const std::string& libraryKey) const {
    const auto kept = mappingsByLibrary.find(libraryKey);
    return kept != mappingsByLibrary.end() && !libraryKey.empty() ? kept->second
                                                                  : std::vector<FolderMapping>{};
}

MusicFolderChoice MusicFolders::choice() const {
    return {
        read(),
        defaults_.objectForKey(QString::fromLatin1(QuaveraMusicFolderKey)).toString().toStdString(),
        readMappings()};
}

std::vector<FolderMapping> MusicFolders::mappingsFor(const std::string& libraryKey) const {
    return choice().mappingsFor(libraryKey);
}

void MusicFolders::addMapping(const std::string& libraryKey, const FolderMapping& mapping) {
    if (libraryKey.empty())
        return;
    auto all = readMappings();
    std::vector<FolderMapping>& kept = all[libraryKey];
    // Replacing goes by the from folder alone: with /a to /x kept, adding /a to /y leaves only /a
    // to /y, now last in the library's list.
    std::erase_if(kept, [&](const FolderMapping& m) { return m.from == mapping.from; });
    kept.push_back(mapping);
    QSettings& settings = defaults_.settings();
    const QString key = QString::fromLatin1(QuaveraFolderMappingsKey);
    // The old array goes first, so that no entry of a longer one stays behind under the new
    // entries.
    settings.remove(key);
    settings.beginWriteArray(key);
    // One index runs over all libraries, since the array is flat and each entry carries its
    // library's key. Libraries with two mappings and one mapping fill indexes 0, 1 and 2.
    int i = 0;
    for (const auto& [library, mappings] : all)
        for (const FolderMapping& m : mappings) {
            settings.setArrayIndex(i++);
            settings.setValue(kLibrary, QString::fromStdString(library));
            settings.setValue(kFrom, QString::fromStdString(m.from));
            settings.setValue(kTo, QString::fromStdString(m.to));
        }
    settings.endArray();
    defaults_.keep();
}

std::map<std::string, std::vector<FolderMapping>> MusicFolders::readMappings() const {
    QSettings& settings = defaults_.settings();
    std::map<std::string, std::vector<FolderMapping>> mappings;
    const int count = settings.beginReadArray(QString::fromLatin1(QuaveraFolderMappingsKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const std::string library = settings.value(kLibrary).toString().toStdString();
        FolderMapping mapping{settings.value(kFrom).toString().toStdString(),
                              settings.value(kTo).toString().toStdString()};
        // An entry lacking one of its three parts is skipped. As addMapping() writes back what is
        // read here, the next addition drops it from the settings too.
        if (!library.empty() && !mapping.from.empty() && !mapping.to.empty())
            mappings[library].push_back(std::move(mapping));
    }
    // Closes the group beginReadArray() opened; left open, later keys of the same QSettings would
    // be looked up inside it.
    settings.endArray();
    return mappings;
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
    // folderFor() sees only the library's own folder, so a folder set for this library is not
    // overwritten by the unassigned one.
    if (folderFor(libraryKey).isEmpty())
        setFolderFor(libraryKey, unassigned);
    // Removed last, once the library has its folder stored, and also when it already had one, so
    // no later library can take it.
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
        // Should two entries name the same library, the later one wins.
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
    // The size is given up front, so an empty map is written as an array of size 0.
    settings.beginWriteArray(key, static_cast<int>(folders.size()));
    int i = 0;
    for (const auto& [library, folder] : folders) {
        settings.setArrayIndex(i++);
        settings.setValue(kLibrary, QString::fromStdString(library));
        settings.setValue(kFolder, QString::fromStdString(folder));
    }
    settings.endArray();
    defaults_.keep();
}

} // namespace quavera
