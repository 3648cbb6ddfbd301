#include "app/library/Library.h"
#include "app/library/PersistentID.h"
#include "app/library/PlaylistOrder.h"
#include "app/library/PlaylistTree.h"
#include "app/library/StarRating.h"

#include <algorithm>

namespace quavera {

namespace {

template <typename List> bool inRange(const List& list, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < list.size();
}

} // namespace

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
    if (!takesSongs(sourceRow)) {
        return false;
    }
    PlayList& target = _playLists[static_cast<std::size_t>(sourceRow)];
    TrackItems& entries = target.properties().entries;
    entries.insert(entries.end(), items.begin(), items.end());
    // The song table of a playlist is built from "entries", so the new list goes there;
    // `songs` is kept equal to it.
    target.setSongs(entries);
    refreshIfShown(sourceRow);
    return true;
}

int Library::newPlaylistFromSongs(const TrackItems& items, std::string name) {
    const int row = addList();
    PlayList& list = _playLists.back();
    list.properties().pname = std::move(name);
    list.properties().entries = items;
    list.setSongs(items);
    return row;
}

bool Library::renamePlaylist(int sourceRow, std::string name) {
    if (!inRange(_playLists, sourceRow) || isLibraryRow(sourceRow)) {
        return false;
    }
    _playLists[static_cast<std::size_t>(sourceRow)].properties().pname = std::move(name);
    return true;
}

bool Library::deletePlaylist(int sourceRow) {
    // A folder goes only when emptied, so that no playlist loses its place.
    if (!inRange(_playLists, sourceRow) || isLibraryRow(sourceRow) ||
        !rowsInFolder(_playLists, static_cast<std::size_t>(sourceRow)).empty()) {
        return false;
    }
    _playLists.erase(_playLists.begin() + sourceRow);
    if (shownSource_ == sourceRow) {
        shownSource_ = -1;
        ownOrder_ = false;
        _records.clear();
    } else if (shownSource_ > sourceRow) {
        --shownSource_;
    }
    return true;
}

std::vector<int> Library::movePlaylistItems(std::vector<int> shownRows, int before) {
    if (!ownOrder_ || !takesSongs(shownSource_)) {
        return {};
    }
    TrackItems& entries = _playLists[static_cast<std::size_t>(shownSource_)].properties().entries;
    std::vector<std::size_t> moving;
    for (const int row : shownRows) {
        if (inRange(shownEntries_, row)) {
            moving.push_back(shownEntries_[static_cast<std::size_t>(row)]);
        }
    }
    const std::size_t beforeEntry = inRange(shownEntries_, before)
                                        ? shownEntries_[static_cast<std::size_t>(before)]
                                        : entries.size();
    const std::vector<std::size_t> movedEntries = moveEntries(entries, moving, beforeEntry);
    _playLists[static_cast<std::size_t>(shownSource_)].setSongs(entries);
    showInOwnOrder();
    std::vector<int> rows;
    for (std::size_t row = 0; row < shownEntries_.size(); ++row) {
        if (std::binary_search(movedEntries.begin(), movedEntries.end(), shownEntries_[row])) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

void Library::setRating(const std::vector<int>& shownRows, int stars) {
    const int rating = ratingForStars(stars);
    for (const SongRef& song : songsAt(shownRows)) {
        song->properties().rating = Number(rating);
    }
}

SongList Library::songsAt(std::vector<int> shownRows) const {
    std::sort(shownRows.begin(), shownRows.end());
    shownRows.erase(std::unique(shownRows.begin(), shownRows.end()), shownRows.end());
    SongList songs;
    for (const int row : shownRows) {
        if (inRange(_records, row)) {
            songs.push_back(_records[static_cast<std::size_t>(row)]);
        }
    }
    return songs;
}

SongRef Library::removeRecord(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= _records.size()) {
        return nullptr;
    }
    const auto at = _records.begin() + row;
    SongRef song = *at;
    std::erase(_fullArray, song);
    _records.erase(at);
    if (ownOrder_ && inRange(shownEntries_, row)) {
        shownEntries_.erase(shownEntries_.begin() + row);
    }
    return song;
}

} // namespace quavera
