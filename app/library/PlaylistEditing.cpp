#include "app/library/Library.h"
#include "app/library/PersistentID.h"

#include <algorithm>

namespace quavera {

int Library::addList() {
    // Its own persistent ID, so the store and an export can name it.
    _playLists.emplace_back().properties().persistentID = newPersistentID();
    return static_cast<int>(_playLists.size()) - 1;
}

TrackItems Library::getSelectedPaths(std::vector<int> selectedRows) const {
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    TrackItems items;
    for (const int row : selectedRows) {
        if (row >= 0 && static_cast<std::size_t>(row) < _records.size()) {
            items.push_back(
                TrackItem{_records[static_cast<std::size_t>(row)]->properties().trackID});
        }
    }
    return items;
}

bool Library::addToPlaylist(int sourceRow, const TrackItems& items) {
    if (sourceRow < 0 || static_cast<std::size_t>(sourceRow) >= _playLists.size()) {
        return false;
    }
    PlayList& target = _playLists[static_cast<std::size_t>(sourceRow)];
    TrackItems& entries = target.properties().entries;
    TrackItems next = items;
    next.insert(next.end(), entries.begin(), entries.end());
    // The song table of a playlist is built from "entries", so the new list goes there;
    // `songs` is kept equal to it.
    entries = std::move(next);
    target.setSongs(entries);
    return true;
}

SongRef Library::removeRecord(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= _records.size()) {
        return nullptr;
    }
    const auto at = _records.begin() + row;
    SongRef song = *at;
    std::erase(_fullArray, song);
    _records.erase(at);
    return song;
}

} // namespace quavera
