#pragma once
// "Music folder on this computer" belongs to the library it was set for: one folder per library
// key (the key the store gives a library file), kept in the settings. A library that has none
// keeps the paths its file names. So do the folder mappings Find Missing Songs found for the
// songs outside the library's own music folder.

#include "app/library/MusicFolder.h"

#include <QString>
#include <map>
#include <string>
#include <vector>

namespace quavera {

class Defaults;

inline constexpr const char* QuaveraMusicFoldersKey = "QuaveraMusicFolders";
inline constexpr const char* QuaveraFolderMappingsKey = "QuaveraFolderMappings";

// The folders as a load reads them, away from the interface thread.
struct MusicFolderChoice {
    std::map<std::string, std::string> byLibrary;
    // The one folder kept before folders were kept per library: it goes to the first library
    // loaded that has none of its own.
    std::string unassigned;
    std::map<std::string, std::vector<FolderMapping>> mappingsByLibrary;

    std::string folderFor(const std::string& libraryKey) const;
    std::vector<FolderMapping> mappingsFor(const std::string& libraryKey) const;
};

class MusicFolders {
public:
    explicit MusicFolders(Defaults& defaults) : defaults_(defaults) {}

    MusicFolderChoice choice() const;
    // Empty when none is kept for the library.
    QString folderFor(const std::string& libraryKey) const;
    // An empty folder removes the library's folder.
    void setFolderFor(const std::string& libraryKey, const QString& folder);
    // The library now has the unassigned folder, if it had none; the unassigned one is gone.
    void assignUnassignedTo(const std::string& libraryKey);
    std::vector<FolderMapping> mappingsFor(const std::string& libraryKey) const;
    // A mapping from the same folder replaces the one kept.
    void addMapping(const std::string& libraryKey, const FolderMapping& mapping);

private:
    std::map<std::string, std::string> read() const;
    void write(const std::map<std::string, std::string>& folders);
    std::map<std::string, std::vector<FolderMapping>> readMappings() const;

    Defaults& defaults_;
};

} // namespace quavera
