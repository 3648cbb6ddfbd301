#pragma once
// The source list's first row, the library's own playlist: every song of the library. A library
// file names its songs there; songs added in Quavera join it, and Quavera's own library (no
// file) has one made for it.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quavera {

// The persistent ID of the library playlist made for a library with none.
inline constexpr std::uint64_t madeLibraryPlaylistID = 0x5155415645524131ULL;

// The row of the library playlist (the first with the "library" image); when there is none, a
// playlist "Library" is made in the first row.
std::size_t libraryPlaylistRow(std::vector<PlayList>& playLists);

// Adds songs at the end of the library and of its library playlist, each with a Track ID that
// no song or playlist item of the library uses yet.
void addSongsToLibrary(SongList& fullArray, std::vector<PlayList>& playLists,
                       const SongList& songs);

} // namespace quavera
