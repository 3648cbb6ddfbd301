#pragma once
// "Music folder on this computer" belongs to the library it was set for: one folder per library
// key (the key the store gives a library file), kept in the settings. A library that has none
// keeps the paths its file names.

#include <QString>
#include <map>
#include <string>

namespace quavera {

class Defaults;

inline constexpr const char* QuaveraMusicFoldersKey = "QuaveraMusicFolders";

// The folders as a load reads them, away from the interface thread.
struct MusicFolderChoice {
    std::map<std::string, std::string> byLibrary;
    // The one folder kept before folders were kept per library: it goes to the first library
    // loaded that has none of its own.
    std::string unassigned;

    std::string folderFor(const std::string& libraryKey) const;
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

private:
    std::map<std::string, std::string> read() const;
    void write(const std::map<std::string, std::string>& folders);

    Defaults& defaults_;
};

} // namespace quavera
