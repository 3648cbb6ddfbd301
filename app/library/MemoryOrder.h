#pragma once
// A long list sorted by a column names its songs' records all over memory, and a walk over it
// in its own order waits on memory for nearly every song, the more so the longer the list.
// Walked region by region of memory instead, each region is read while it is in the cache, so
// the walk takes time in proportion to the list's length. The records of a load lie together
// in the order read (SongArena.h); others are walked all the same, only less quickly.

#include "app/library/SongObj.h"

#include <cstdint>
#include <vector>

namespace quavera {

// The positions of songs, grouped by the 4 MB region of memory their records lie in; within a
// region in list order. A short list is given in its own order.
std::vector<std::uint32_t> memoryOrder(const SongList& songs);

} // namespace quavera
