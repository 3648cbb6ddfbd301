#pragma once
// Libraries made on a Mac or on Windows name their songs by that computer's paths
// ("/Users/ann/Music/iTunes/iTunes Media/...", "C:/Users/ann/Music/..."). Given the music
// folder on this computer, the part of each song's path that is the library's own
// "Music Folder" is replaced by it.

#include "app/library/SongObj.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quavera {

// The folder a library's "Music Folder" URL names. Windows paths are kept in one form,
// "C:/dir/dir": drive letter upper case, '/' separators, whatever the URL spelled.
struct LibraryMusicFolder {
    std::string path;
    bool windows = false;
};

// Nothing when the URL is not well formed or names no folder.
std::optional<LibraryMusicFolder> libraryMusicFolder(std::string_view musicFolderUrl);

// path with folder replaced by localFolder when path lies inside folder; path unchanged
// otherwise. Windows paths compare without regard to ASCII case, as Windows does; a path
// whose Unicode form (composed or decomposed) differs from the folder's still matches.
std::string mapToMusicFolder(std::string_view path, const LibraryMusicFolder& folder,
                             std::string_view localFolder);

// A folder as a library's paths name it ("C:/Users/ann/Music" for a Windows library,
// "/Users/ann/Music" for a Mac one) and the folder on this computer that holds what it held.
struct FolderMapping {
    std::string from;
    std::string to;
    auto operator<=>(const FolderMapping&) const = default;
};

// What Find Missing Songs offers: with mapping, found of the missing songs are there.
struct FolderMappingProposal {
    FolderMapping mapping;
    std::size_t found = 0;
    std::size_t missing = 0;
};

// path with mapping.from replaced by mapping.to when path lies inside mapping.from (compared as
// mapToMusicFolder compares); path unchanged otherwise.
std::string mapThrough(std::string_view path, const FolderMapping& mapping);

// Maps "fpath" of every song that lies inside one of the mappings' folders, by the first such.
void mapSongsThrough(std::span<const SongRef> songs, const std::vector<FolderMapping>& mappings);

// Maps "fpath" of every song in songs. Nothing changes when localFolder is empty or the
// library names no music folder. localFolder may start with "~".
void mapSongsToMusicFolder(std::span<const SongRef> songs,
                           const std::optional<std::string>& musicFolderUrl,
                           std::string_view localFolder);

} // namespace quavera
