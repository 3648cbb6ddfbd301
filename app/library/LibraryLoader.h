#pragma once
// Reading the iTunes library property list into song and playlist records.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quavera {

enum class LoadStatus {
    Loaded,         // the file was read; its lists may still be empty
    Unreadable,     // missing or unreadable file
    Malformed,      // not a well-formed property list (truncated, bad XML, ...)
    NotADictionary, // a property list whose root is not a dictionary
};

// Why a load gave no library, in words a user can be shown.
struct LoadFault {
    std::string reason;
    int errorNumber = 0; // Unreadable: the system's error number (ENOENT: there is no file)
    // Malformed: where the fault lies, counted from 1; 0 when not known.
    std::size_t line = 0;
    std::size_t column = 0;
};

// What one load gives. On any status but Loaded both lists are empty, except for a missing file
// read as Quavera's own library, whose lists are that library's.
struct LibraryContent {
    SongList fullArray;
    std::vector<PlayList> playLists;
    // The root's "Music Folder": the URL of the folder the library's songs were kept in.
    std::optional<std::string> musicFolder;
    // The root's "Library Persistent ID": which library this is, whatever its path.
    std::optional<std::string> libraryPersistentID;
    LoadStatus status = LoadStatus::Loaded;
    LoadFault fault; // empty when Loaded
};

// The library in the property-list bytes: one song per value of "Tracks" in file order, one
// playlist per element of "Playlists" that has "Name" and "Playlist Items" and is not hidden
// ("Visible" false), in the tree its folders make; the library's own playlist ("Master") first,
// hidden or not.
LibraryContent readLibrary(std::string_view bytes);
// Where readLibrary starts a second thread on the "Tracks" dictionary: a byte offset taken to
// lie between two tracks. The result is the same wherever it lies; only the time differs.
struct TracksSplit {
    bool automatic = false;
    // Where the parts after the first start, rising; none: one thread.
    std::vector<std::size_t> at;
    // When given, set to how many parts were kept, in order from the first (each further one
    // read on by the reader of the part before it).
    std::size_t* partsKept = nullptr;
    // Evenly over the tracks, in a document large enough to be worth it.
    static TracksSplit evenly() {
        TracksSplit split;
        split.automatic = true;
        return split;
    }
};
LibraryContent readLibrary(std::string_view bytes, TracksSplit split);
// The same for the file at path (already expanded).
LibraryContent readLibraryFile(const std::string& path);

// A leading "~" or "~user" becomes that user's home directory.
std::string expandTilde(std::string_view path);

} // namespace quavera
