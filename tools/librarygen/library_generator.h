#pragma once
// Writes an iTunes library property list shaped like the files people have: every key iTunes
// writes, percent-escaped locations (some decomposed Unicode, some Windows, network and
// stream locations, some missing), texts in many scripts with entities, optional keys left
// out, a master playlist of every track and playlists of all sizes. The same seed gives the
// same file.

#include <cstdint>
#include <cstdio>
#include <string>

namespace quavera::librarygen {

struct LibraryShape {
    int tracks = 100000;
    int playlists = 200; // the master playlist included
    std::uint64_t seed = 1;
};

// False when writing failed.
bool writeLibrary(std::FILE* out, const LibraryShape& shape);
std::string libraryText(const LibraryShape& shape);

// The Track ID the generator gives to track number index (0-based).
std::int64_t trackIDOf(int index);

} // namespace quavera::librarygen
