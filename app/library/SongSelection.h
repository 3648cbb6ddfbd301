#pragma once
// A selection of the shown list held as songs, so that it survives a change of the list.

#include "app/library/SongObj.h"

#include <vector>

namespace quavera {

// The songs at rows of records, in the order of rows; rows out of range are skipped.
SongList songsAtRows(const SongList& records, const std::vector<int>& rows);

// Where songs stand in records, one row per entry of songs (-1 when it is not there). A
// song given n times takes its first n rows, so a song a playlist lists twice keeps as many
// rows selected as it had.
std::vector<int> rowsOfSongs(const SongList& records, const SongList& songs);

} // namespace quavera
