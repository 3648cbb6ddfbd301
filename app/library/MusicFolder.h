#pragma once
// Libraries made on a Mac or on Windows name their songs by that computer's paths
// ("/Users/ann/Music/iTunes/iTunes Media/...", "C:/Users/ann/Music/..."). Given the music
// folder on this computer, the part of each song's path that is the library's own
// "Music Folder" is replaced by it.

#include "app/library/SongObj.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The part of a song's path after the library's music folder ("/Music/Artist/song.m4a"), as it
// stands now: after localFolder when the song was mapped to it, else after the folder that
// musicFolderUrl names. Nothing when the path lies in neither.
std::optional<std::string> restInMusicFolder(std::string_view path,
                                             const std::optional<std::string>& musicFolderUrl,
                                             std::string_view localFolder);

// Maps "fpath" of every song in songs. Nothing changes when localFolder is empty or the
// library names no music folder. localFolder may start with "~".
void mapSongsToMusicFolder(std::span<const SongRef> songs,
                           const std::optional<std::string>& musicFolderUrl,
                           std::string_view localFolder);

} // namespace quavera
