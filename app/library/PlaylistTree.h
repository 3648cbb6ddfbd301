#pragma once
// Playlist folders: the source list shows the playlists as a tree, each folder followed by
// the playlists its "Parent Persistent ID"s place in it.

#include "app/library/PlayList.h"

#include <cstddef>
#include <vector>

namespace quavera {

// Orders lists depth first (each folder followed by its children, children in file order)
// and sets each one's depth. A playlist whose parent is not there, or that would be its own
// ancestor, stays at the top.
void arrangeAsTree(std::vector<PlayList>& lists);

// The rows of the playlists inside the folder at row, at any depth, after arrangeAsTree.
std::vector<std::size_t> rowsInFolder(const std::vector<PlayList>& lists, std::size_t row);

} // namespace quavera
