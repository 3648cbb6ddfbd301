/*
 * Creates, fills, renames and deletes playlists and adds or removes library songs, then passes the
 * change to the listeners through tell. A source row indexes _playLists; a shown row indexes
 * _records and, in own order, also shownEntries_, which gives the entry behind that row. Edits go
 * into a playlist's entries first and are then copied by setSongs, so the two lists stay equal. A
 * refused call returns false or an empty list before anything is changed or told.
 */
#include "app/library/Library.h"
#include "app/library/LibraryPlaylist.h"
#include "app/library/PersistentID.h"
#include "app/library/PlaylistOrder.h"
#include "app/library/PlaylistTree.h"
#include "app/library/StarRating.h"

#include <algorithm>
#include <unordered_set>

namespace quavera {

namespace {

// A negative row counts as out of range, so a row such as -1 can be passed in and the list indexed
// only after this test.
template <typename List> bool inRange(const List& list, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < list.size();
}

} // namespace

int Library::addList() {
    // The name comes from a default dictionary, so the default is written in one place only.
    return appendPlaylist(PlayListProperties{}.pname, {});
}

int Library::newPlaylistFromSongs(const TrackItems& items, std::string name) {
    return appendPlaylist(std::move(name), items);
}

int Library::appendPlaylist(std::string name, const TrackItems& items) {
    // The reference points into the vector, so it holds only until _playLists next grows or loses
    // a row.
    PlayList& list = _playLists.emplace_back();
    // Its own persistent ID, so the store and an export can name it.
    list.properties().persistentID = newPersistentID();
    list.properties().pname = std::move(name);
    list.properties().entries = items;
    list.setSongs(items);
    // Told only once the ID, name and both lists are set, so listeners get the finished record.
    tell([&](LibraryListener& listener) { listener.playlistAdded(list, _fullArray); });
    // The new playlist stands last: with four lists before the call, its row is 4.
    return static_cast<int>(_playLists.size()) - 1;
}

int Library::addSmartPlaylist(std::string name, std::vector<std::uint8_t> smartInfo,
                              std::vector<std::uint8_t> smartCriteria) {
    PlayList& list = _playLists.emplace_back();
    PlayListProperties& p = list.properties();
    p.persistentID = newPersistentID();
    p.pname = std::move(name);
    p.img = Image{std::string(image::smartPlaylist)};
    // setSmartRules goes by this flag, not by the image. Entries and songs stay empty here.
    p.smart = true;
    p.smartInfo = std::move(smartInfo);
    p.smartCriteria = std::move(smartCriteria);
    tell([&](LibraryListener& listener) { listener.playlistAdded(list, _fullArray); });
    return static_cast<int>(_playLists.size()) - 1;
}

bool Library::setSmartRules(int sourceRow, std::vector<std::uint8_t> smartInfo,
                            std::vector<std::uint8_t> smartCriteria) {
    if (sourceRow < 0 || static_cast<std::size_t>(sourceRow) >= _playLists.size()) {
        return false;
    }
    PlayList& list = _playLists[static_cast<std::size_t>(sourceRow)];
    // Only a smart playlist has rules to replace; a plain one is left as it is.
    if (!list.properties().smart) {
        return false;
    }
    // Only the two rule blobs change; the entries keep the songs they held before.
    list.properties().smartInfo = std::move(smartInfo);
    list.properties().smartCriteria = std::move(smartCriteria);
    tell([&](LibraryListener& listener) { listener.playlistRulesChanged(list); });
    return true;
}

TrackItems Library::getSelectedPaths(std::vector<int> selectedRows) const {
    // Sorting and dropping repeats gives one item per row in shown order: rows {3, 1, 3} give the
    // items of rows 1 and 3. A song shown on two chosen rows still gives two items.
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
    // The indexing below relies on takesSongs refusing a row outside _playLists.
    if (!takesSongs(sourceRow)) {
        return false;
    }
    PlayList& target = _playLists[static_cast<std::size_t>(sourceRow)];
    TrackItems& entries = target.properties().entries;
    // Nothing checks for repeats, so a song already in the playlist gets a second entry.
    entries.insert(entries.end(), items.begin(), items.end());
    // The song table of a playlist is built from "entries", so the new list goes there;
    // `songs` is kept equal to it.
    target.setSongs(entries);
    refreshIfShown(sourceRow);
    tell([&](LibraryListener& listener) { listener.playlistItemsChanged(target, _fullArray); });
    return true;
}

bool Library::renamePlaylist(int sourceRow, std::string name) {
    // The library's own row keeps its name.
    if (!inRange(_playLists, sourceRow) || isLibraryRow(sourceRow)) {
        return false;
    }
    PlayList& list = _playLists[static_cast<std::size_t>(sourceRow)];
    list.properties().pname = std::move(name);
    tell([&](LibraryListener& listener) { listener.playlistRenamed(list); });
    return true;
}

bool Library::canDeletePlaylist(int sourceRow) const {
    // A folder goes only when emptied, so that no playlist loses its place.
    return inRange(_playLists, sourceRow) && !isLibraryRow(sourceRow) &&
           rowsInFolder(_playLists, static_cast<std::size_t>(sourceRow)).empty();
}

bool Library::deletePlaylist(int sourceRow) {
    if (!canDeletePlaylist(sourceRow)) {
        return false;
    }
    // The record is moved out before its row is erased, so listeners can still be given it once
    // the row is gone.
    const PlayList deleted = std::move(_playLists[static_cast<std::size_t>(sourceRow)]);
    _playLists.erase(_playLists.begin() + sourceRow);
    // shownSource_ is a row number, so it must follow the erase. If the shown playlist goes, no
    // source is left shown; if a row above it goes, it moves up by one, as from 5 to 4 when row 2
    // is deleted.
    if (shownSource_ == sourceRow) {
        shownSource_ = -1;
        ownOrder_ = false;
        showMatching({});
    } else if (shownSource_ > sourceRow) {
        --shownSource_;
    }
    tell([&](LibraryListener& listener) { listener.playlistDeleted(deleted); });
    return true;
}

std::vector<int> Library::movePlaylistItems(std::vector<int> shownRows, int before) {
    // Moving rows has a meaning only while they stand in the playlist's own order; in a sorted or
    // searched list a row's position says nothing about its entry's.
    if (!ownOrder_ || !takesSongs(shownSource_)) {
        return {};
    }
    TrackItems& entries = _playLists[static_cast<std::size_t>(shownSource_)].properties().entries;
    std::vector<std::size_t> moving;
    for (const int row : shownRows) {
        // Rows outside the shown list are passed over, and the rest become entry indices. The two
        // differ when an entry names no song: with shownEntries_ {0, 2, 3}, row 1 is entry 2.
        if (inRange(shownEntries_, row)) {
            moving.push_back(shownEntries_[static_cast<std::size_t>(row)]);
        }
    }
    // A drop position that is not a shown row, such as one past the last, means the end of the
    // entries.
    const std::size_t beforeEntry = inRange(shownEntries_, before)
                                        ? shownEntries_[static_cast<std::size_t>(before)]
                                        : entries.size();
    const std::vector<std::size_t> movedEntries = moveEntries(entries, moving, beforeEntry);
    PlayList& list = _playLists[static_cast<std::size_t>(shownSource_)];
    list.setSongs(entries);
    tell([&](LibraryListener& listener) { listener.playlistItemsChanged(list, _fullArray); });
    // The shown rows must be rebuilt before the loop below, which looks up the entries' new
    // indices in shownEntries_.
    showInOwnOrder();
    std::vector<int> rows;
    for (std::size_t row = 0; row < shownEntries_.size(); ++row) {
        // moveEntries returns ascending indices, as binary_search needs. An entry shown on several
        // rows gives each of those rows.
        if (std::binary_search(movedEntries.begin(), movedEntries.end(), shownEntries_[row])) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

void Library::setRating(const std::vector<int>& shownRows, int stars) {
    const int rating = ratingForStars(stars);
    // songsAt drops repeated rows, but a song that stands on two different rows is set and told
    // twice.
    for (const SongRef& song : songsAt(shownRows)) {
        song->properties().rating = Number(rating);
        tell([&](LibraryListener& listener) { listener.songValueEdited(*song, key::rating); });
    }
}

SongList Library::songsAt(std::vector<int> shownRows) const {
    std::sort(shownRows.begin(), shownRows.end());
    shownRows.erase(std::unique(shownRows.begin(), shownRows.end()), shownRows.end());
    SongList songs;
    for (const int row : shownRows) {
        // Rows outside the shown list are skipped, so the result can be shorter than the rows
        // given, or empty.
        if (inRange(_records, row)) {
            songs.push_back(_records[static_cast<std::size_t>(row)]);
        }
    }
    return songs;
}

bool Library::removeFromShownPlaylist(const std::vector<int>& shownRows) {
    if (!takesSongs(shownSource_)) {
        return false;
    }
    PlayList& list = _playLists[static_cast<std::size_t>(shownSource_)];
    TrackItems& entries = list.properties().entries;
    const std::size_t held = entries.size();
    // Taken before anything changes, because the rows refer to _records as it is shown now.
    const SongList chosen = songsAt(shownRows);
    if (ownOrder_) {
        std::vector<std::size_t> gone;
        for (const int row : shownRows) {
            if (inRange(shownEntries_, row)) {
                gone.push_back(shownEntries_[static_cast<std::size_t>(row)]);
            }
        }
        // In own order only the chosen entries go, so another entry naming the same song stays.
        eraseEntries(entries, std::move(gone));
    } else {
        // Sorted or searched, a row stands for its song, not for one of its entries.
        std::unordered_set<std::int32_t> gone;
        for (const SongRef& song : chosen) {
            gone.insert(song->properties().trackID.intValue());
        }
        // Every entry with a chosen Track ID goes: entries {7, 9, 7} with song 7 chosen become
        // {9}.
        std::erase_if(entries,
                      [&](const TrackItem& item) { return gone.contains(item.intValue()); });
    }
    // Erasing can only shorten the list, so an equal size means that nothing was removed and there
    // is nothing to tell.
    if (entries.size() == held) {
        return false;
    }
    list.setSongs(entries);
    // In own order the later entries have moved to new indices, so the rows are built anew;
    // otherwise the chosen songs just drop out of the shown list.
    if (ownOrder_) {
        showInOwnOrder();
    } else {
        eraseShown(std::unordered_set<SongRef>(chosen.begin(), chosen.end()));
    }
    tell([&](LibraryListener& listener) { listener.playlistItemsChanged(list, _fullArray); });
    return true;
}

void Library::addSongs(const SongList& songs) {
    if (songs.empty()) {
        return;
    }
    addSongsToLibrary(_fullArray, _playLists, songs);
    tell([&](LibraryListener& listener) { listener.songsAdded(songs); });
}

void Library::songsReread(const SongList& songs) {
    for (const SongRef& song : songs) {
        // Listeners hear of all five keys for each song, whether or not the value differs from
        // before.
        for (const std::string_view key :
             {key::name, key::artist, key::album, key::size, key::time}) {
            tell([&](LibraryListener& listener) { listener.songValueEdited(*song, key); });
        }
    }
}

void Library::removeSongs(const SongList& songs) {
    if (songs.empty()) {
        return;
    }
    // Songs are matched by reference, so a different record with the same Track ID stays in the
    // library.
    const std::unordered_set<SongRef> gone(songs.begin(), songs.end());
    std::erase_if(_fullArray, [&](const SongRef& song) { return gone.contains(song); });
    // Entries name songs by Track ID: one still held by a song that stays is not theirs alone.
    std::unordered_set<std::int32_t> goneIDs;
    for (const SongRef& song : songs) {
        goneIDs.insert(song->properties().trackID.intValue());
    }
    // Runs after the erase, when _fullArray holds only the songs that stay. If songs with IDs 5
    // and 6 go and another song with ID 5 stays, only 6 is left in goneIDs and entries naming 5
    // are kept.
    for (const SongRef& song : _fullArray) {
        goneIDs.erase(song->properties().trackID.intValue());
    }
    for (PlayList& list : _playLists) {
        TrackItems& entries = list.properties().entries;
        // songs is copied again only for a playlist that lost an entry.
        if (std::erase_if(entries, [&](const TrackItem& item) {
                return goneIDs.contains(item.intValue());
            }) > 0) {
            list.setSongs(entries);
        }
    }
    if (ownOrder_) {
        showInOwnOrder();
    } else {
        eraseShown(gone);
    }
    // Listeners hear last, when the library, the playlists and the shown list no longer hold the
    // songs.
    for (const SongRef& song : songs) {
        tell([&](LibraryListener& listener) { listener.songRemoved(*song); });
    }
}

} // namespace quavera
