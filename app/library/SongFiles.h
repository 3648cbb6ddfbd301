#pragma once
// Whether songs' files are there. A song's file is looked at the first time someone asks (a row
// shown, a song played) and the answer kept in the record, so a table of 100,000 songs costs one
// stat per row seen, not per row held.

#include "app/library/MusicFolder.h"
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
// Every answer forgotten: the next ask looks again.
void forgetFileStates(const SongList& songs);
// The status line's words for them: "3 songs missing"; empty for none.
std::string missingSongsText(std::size_t count);

// Looks for missing songs under each of the search folders by the end of their paths (the
// file's name with its album's folder, its artist's folder, ...), longest end first: a song
// found at folder/end votes for the mapping of the part of its path before that end to folder.
// The mapping with most votes is proposed when, checked over every missing song, it finds more
// than half of them. Works alike for Mac paths ("/Users/ann/Music/...") and Windows paths
// ("/C:/Users/ann/Music/..."), inside the library's music folder or not. exists tells whether a
// file is there.
std::optional<FolderMappingProposal>
proposeFolderMapping(const std::vector<std::string>& missing,
                     const std::vector<std::string>& searchFolders,
                     const std::function<bool(const std::string&)>& exists);

} // namespace quavera
