#pragma once
// Whether songs' files are there. A song's file is looked at the first time someone asks (a row
// shown, a song played) and the answer kept in the record, so a table of 100,000 songs costs one
// stat per row seen, not per row held.

#include "app/library/SongObj.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quavera {

// True when path names no regular file that can be opened for reading.
bool fileIsMissing(const std::string& path);

// The kept answer, looking at the file when there is none yet.
bool songFileMissing(SongObj& song);
// Looks at the file again (a song that failed to play, a folder that changed).
bool recheckSongFile(SongObj& song);
// Songs among songs already known to be missing; looks at no file.
std::size_t knownMissingCount(const SongList& songs);
// Every answer forgotten: the next ask looks again.
void forgetFileStates(const SongList& songs);
// The status line's words for them: "3 songs missing"; empty for none.
std::string missingSongsText(std::size_t count);

// A missing song as Find Missing Songs sees it: its path, and the part of it after the
// library's music folder ("/Music/Artist/Album/song.m4a") when it lies in that folder.
struct MissingSong {
    std::string path;
    std::optional<std::string> rest;
};

// A folder to use as the library's music folder: with it, found of the missing songs are there.
struct MusicFolderProposal {
    std::string folder;
    std::size_t found = 0;
    std::size_t missing = 0;
};

// Looks for the missing songs under each of the search folders by the end of their paths (the
// file's name, its album's folder, its artist's folder, ...), longest end first. A song found at
// folder/end, where end ends with the song's rest, votes for the folder that stands in for the
// library's music folder. The folder with most votes is proposed when, checked over every
// missing song, it holds more than half of them. exists tells whether a file is there.
std::optional<MusicFolderProposal>
proposeMusicFolder(const std::vector<MissingSong>& missing,
                   const std::vector<std::string>& searchFolders,
                   const std::function<bool(const std::string&)>& exists);

} // namespace quavera
