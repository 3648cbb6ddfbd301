#pragma once
// A song read from a file as the library holds it, and what the library already holds of the
// files about to be added.

#include "app/import/KnownFiles.h"
#include "app/import/SongDescription.h"
#include "app/library/SongObj.h"

#include <string>
#include <vector>

namespace quavera::importer {

// The song's record: title (else the file's name), artist, album, path, size, length in
// milliseconds, and every column the file fills (genre, year, track and disc numbers, album
// artist, composer, comments, kind, bit rate, sample rate; grouping, BPM, compilation). Its Track
// ID and persistent ID are the adding library's to give.
SongProperties songPropertiesOf(const SongDescription& description);

// The songs among songs whose files are at or under one of roots, with their stamps as the disk
// has them now: a scan of roots then skips them, whatever else the library knows of them.
KnownFiles knownFilesUnder(const SongList& songs, const std::vector<std::string>& roots);

} // namespace quavera::importer
