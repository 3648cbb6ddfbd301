/*
 * Loads a music library and keeps the shown song list in step with the chosen playlist, search
 * text, sort and filter. prepareLibrary does the slow work without touching a caller's Library,
 * and takePrepared then swaps the new lists in. The shown list is built along one of two paths:
 * showInOwnOrder keeps a playlist's order and remembers each row's entry, while showMatching takes
 * songs already searched and sorted. ownOrder_ tells which path is current, and shownEntries_ has
 * meaning only while it is true. With a filter set, unfiltered_ holds the songs before filtering
 * and _records what the filter keeps of them.
 */
#include "app/library/Library.h"

#include "app/library/Display.h"
#include "app/library/Halves.h"
#include "app/library/MusicFolder.h"
#include "app/library/PlaylistOrder.h"
#include "app/library/PlaylistTree.h"
#include "app/library/TextMatch.h"

#include <span>
#include <unordered_set>
#include <utility>

namespace quavera {

namespace {

// The filter is asked by position, so list must run parallel to the songs last given to its
// filterSongs. Songs and their entries, passed through here in turn, therefore stay aligned.
template <typename List> List keptOf(const List& list, const ShownFilter& filter) {
    List kept;
    for (std::size_t at = 0; at < list.size(); ++at) {
        if (filter.keeps(at)) {
            kept.push_back(list[at]);
        }
    }
    return kept;
}

template <typename List> bool inRange(const List& list, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < list.size();
}

// Each song is in the list once, so the two halves of a large library share nothing.
template <typename Work> void songsInHalves(std::span<const SongRef> songs, Work work) {
    // With 20000 songs the parts are 0 to 9999 and 10000 to 19999; with 19999 the calling thread
    // does them all.
    inHalves(songs.size(),
             [&](std::size_t from, std::size_t to) { work(songs.subspan(from, to - from)); });
}

void mapSongs(const LibraryContent& content, std::string_view localFolder) {
    songsInHalves(content.fullArray, [&](std::span<const SongRef> songs) {
        mapSongsToMusicFolder(songs, content.musicFolder, localFolder);
    });
}

// Folded here, off the interface thread, so that the first search is as quick as the next.
void foldSongs(std::span<const SongRef> songs) {
    for (const SongRef& song : songs) {
        song->properties().searchFold();
    }
}

// For content that is already read: there is no library key, file name or view to hand on, so
// those stay empty.
PreparedLibrary mappedToMusicFolder(LibraryContent content, std::string localFolder) {
    mapSongs(content, localFolder);
    songsInHalves(content.fullArray, foldSongs);
    return {std::move(content), std::move(localFolder), {}, {}, {}};
}

// Keeps the songs that contain text, each with its entry.
void keepMatching(PlaylistSongs& shown, std::string_view text) {
    // A text with nothing to search for keeps the whole playlist.
    if (SearchText(text).empty()) {
        return;
    }
    PlaylistSongs kept;
    // Songs are moved out, so each position may come up only once. Matches at 1 and 3 of a
    // playlist with one song per entry leave entryOf as {1, 3}, still naming the playlist's own
    // entries.
    for (const std::uint32_t at : searchPositions(shown.songs, text)) {
        kept.songs.push_back(std::move(shown.songs[at]));
        kept.entryOf.push_back(shown.entryOf[at]);
    }
    shown = std::move(kept);
}

// Made by the Library's own operations, on lists lent for the time it takes.
ShownView viewOf(LibraryContent& content, const ViewRequest& request) {
    // The staging Library has no search text and no filter, so the view holds the whole source;
    // showView applies both later.
    Library staging;
    staging.fullArray() = std::move(content.fullArray);
    staging.playLists() = std::move(content.playLists);
    const int row = request.sourceRow ? request.sourceRow(staging.playLists()) : 0;
    staging.showList(row);
    if (request.sort) {
        staging.sortWithDescriptor(*request.sort);
    }
    ShownView view = staging.takeShownView();
    view.sourceRow = row;
    view.sortedBy = request.sort;
    // The lists go back once the view is made, since showing and sorting read them; the view's
    // songs are the same shared records.
    content.fullArray = std::move(staging.fullArray());
    content.playLists = std::move(staging.playLists());
    return view;
}

} // namespace

PreparedLibrary prepareLibrary(const LoadRequest& request) {
    const std::string file = expandTilde(request.libPath);
    std::string libraryKey;
    // The reader sets libraryKey, so it has to run before the folder lookups below, which choose
    // by that key. A plain read leaves the key empty.
    LibraryContent content = request.read ? request.read(file, libraryKey) : readLibraryFile(file);
    std::string localFolder =
        request.musicFolderFor ? request.musicFolderFor(libraryKey) : request.musicFolder;
    mapSongs(content, localFolder);
    if (request.folderMappingsFor) {
        const std::vector<FolderMapping> mappings = request.folderMappingsFor(libraryKey);
        songsInHalves(content.fullArray,
                      [&](std::span<const SongRef> songs) { mapSongsThrough(songs, mappings); });
    }
    if (!request.searchFormsLater) {
        songsInHalves(content.fullArray, foldSongs);
    }
    // Made last, so that a sort in the request sees the paths as mapped above.
    std::optional<ShownView> view;
    if (request.view) {
        view = viewOf(content, *request.view);
    }
    return {std::move(content), std::move(localFolder), std::move(libraryKey), file,
            std::move(view)};
}

// prepared.view is not shown here. It goes to showView after this call, because the shown source
// is reset below. _records still holds the former songs until a list is shown.
LibraryContent Library::takePrepared(PreparedLibrary prepared) {
    LibraryContent replaced;
    replaced.fullArray = std::exchange(_fullArray, std::move(prepared.content.fullArray));
    replaced.playLists = std::exchange(_playLists, std::move(prepared.content.playLists));
    musicFolder_ = std::move(prepared.musicFolder);
    libraryPersistentID_ = std::move(prepared.content.libraryPersistentID);
    // Row numbers of the former playlists mean nothing in the new ones.
    shownSource_ = -1;
    ownOrder_ = false;
    libraryMusicFolderUrl_ = prepared.content.musicFolder;
    return replaced;
}

LoadStatus Library::loadLibrary(std::string_view libPath) {
    LoadRequest request;
    request.libPath = libPath;
    // takePrepared stores the prepared folder as the Library's own, so the current one is passed
    // along to survive the load.
    request.musicFolder = musicFolder_;
    return takeWithStatus(prepareLibrary(request));
}

LoadStatus Library::loadLibraryFromData(std::string_view bytes) {
    return takeWithStatus(mappedToMusicFolder(readLibrary(bytes), musicFolder_));
}

LoadStatus Library::takeWithStatus(PreparedLibrary prepared) {
    // Read before the move below gives prepared away.
    const LoadStatus status = prepared.content.status;
    takePrepared(std::move(prepared));
    return status;
}

LoadStatus Library::loadLibraryContent(LibraryContent content) {
    return takeWithStatus(mappedToMusicFolder(std::move(content), musicFolder_));
}

void Library::showList(int sourceRow) {
    ownOrder_ = false;
    // Handled here because songsOfShownSource gives the whole library for such a row, where this
    // must show nothing.
    if (!inRange(_playLists, sourceRow)) {
        shownSource_ = -1;
        showMatching({});
        return;
    }
    // Set before the songs are collected: both songsOfShownSource and showInOwnOrder work from
    // this row.
    shownSource_ = sourceRow;
    const PlayListProperties& shown = _playLists[static_cast<std::size_t>(sourceRow)].properties();
    // A playlist's order is its point; the library's own list and a folder's songs, which
    // have no order of their own, are shown by name.
    if (!shown.folder && !isLibraryRow(sourceRow)) {
        showInOwnOrder();
        return;
    }
    sort_ = {std::string(key::name), true};
    // Searching first leaves fewer songs to sort.
    SongList songs = searchSongs(songsOfShownSource(), searchText_);
    sorter_.sort(songs, sort_, _fullArray);
    showMatching(std::move(songs));
}

SongList Library::songsOfShownSource() const {
    if (!inRange(_playLists, shownSource_)) {
        return _fullArray;
    }
    const PlayListProperties& shown =
        _playLists[static_cast<std::size_t>(shownSource_)].properties();
    // A folder's songs come from the playlists inside it, not from its own entries alone.
    if (shown.folder) {
        return songsInFolder(shownSource_);
    }
    if (isLibraryRow(shownSource_)) {
        return buildSongList(_fullArray, shown.entries);
    }
    return songsInPlaylistOrder(_fullArray, shown.entries).songs;
}

SongList Library::songsInFolder(int sourceRow) const {
    TrackItems entries;
    for (const std::size_t row : rowsInFolder(_playLists, static_cast<std::size_t>(sourceRow))) {
        const TrackItems& more = _playLists[row].properties().entries;
        entries.insert(entries.end(), more.begin(), more.end());
    }
    // Each song once, however many of the folder's playlists hold it.
    SongList songs = buildSongList(_fullArray, entries);
    std::unordered_set<const SongObj*> seen;
    // insert reports false for a song already seen, so A, B, A, C becomes A, B, C. The set is
    // captured by reference so that copies of the predicate share it.
    std::erase_if(songs, [&](const SongRef& song) { return !seen.insert(song.get()).second; });
    return songs;
}

ShownView Library::takeShownView() {
    ShownView view;
    view.sourceRow = shownSource_;
    view.records = std::move(_records);
    // A moved-from list has no promised content; clearing makes the shown list surely empty.
    _records.clear();
    view.ownOrder = ownOrder_;
    view.shownEntries = std::move(shownEntries_);
    shownEntries_.clear();
    view.sort = sort_;
    view.sorter = sorter_;
    return view;
}

void Library::showView(ShownView view) {
    // The source, order and sort are put in place before the search or filter below, which rebuild
    // the list from them.
    shownSource_ = view.sourceRow;
    replaceRecords(std::move(view.records));
    ownOrder_ = view.ownOrder;
    shownEntries_ = std::move(view.shownEntries);
    sort_ = std::move(view.sort);
    sorter_ = view.sorter;
    // Made without the search text.
    if (!searchText_.empty()) {
        search(searchText_);
    } else if (filter_ && ownOrder_) {
        // Built again from the playlist, since the filter needs the unfiltered songs and their
        // entries side by side.
        showInOwnOrder();
    } else if (filter_) {
        showMatching(std::move(_records));
    }
}

void Library::showInOwnOrder() {
    if (!inRange(_playLists, shownSource_))
        return;
    PlaylistSongs shown = songsInPlaylistOrder(
        _fullArray, _playLists[static_cast<std::size_t>(shownSource_)].properties().entries);
    // Narrowed before the filter sees the songs, so that its positions count only those that match
    // the search.
    keepMatching(shown, searchText_);
    ownOrder_ = true;
    if (filter_) {
        unfiltered_ = std::move(shown.songs);
        unfilteredEntries_ = std::move(shown.entryOf);
        // The filter must have this list before keptOf asks about positions in it. The same
        // answers then pick the songs and their entries, so row n of _records belongs to entry
        // shownEntries_[n].
        filter_->filterSongs(unfiltered_);
        replaceRecords(keptOf(unfiltered_, *filter_));
        shownEntries_ = keptOf(unfilteredEntries_, *filter_);
        return;
    }
    replaceRecords(std::move(shown.songs));
    shownEntries_ = std::move(shown.entryOf);
}

// Checks the row before the playlist is read; a row out of range takes no songs.
bool Library::takesSongs(int sourceRow) const {
    if (!inRange(_playLists, sourceRow) || isLibraryRow(sourceRow)) {
        return false;
    }
    const PlayListProperties& p = _playLists[static_cast<std::size_t>(sourceRow)].properties();
    return !p.folder && !p.smart;
}

bool Library::isLibraryRow(int sourceRow) const {
    // The icon's name is what marks the library's own playlist, and the export writes "Master" by
    // the same test, so changing the icon changes how the row is treated.
    return inRange(_playLists, sourceRow) &&
           _playLists[static_cast<std::size_t>(sourceRow)].properties().img.name == image::library;
}

void Library::refreshIfShown(int sourceRow) {
    // Changed entries shift the positions in shownEntries_, so the list is rebuilt. Under a sort
    // those positions are not in use and the list is left alone.
    if (sourceRow == shownSource_ && ownOrder_)
        showInOwnOrder();
}

void Library::setSmartPlaylistItems(int sourceRow, TrackItems items) {
    if (!inRange(_playLists, sourceRow) ||
        !_playLists[static_cast<std::size_t>(sourceRow)].properties().smart) {
        return;
    }
    _playLists[static_cast<std::size_t>(sourceRow)].properties().entries = std::move(items);
    // Any shown folder counts, whether or not it holds this playlist; at worst the same list is
    // built again.
    const bool folderShown = inRange(_playLists, shownSource_) &&
                             _playLists[static_cast<std::size_t>(shownSource_)].properties().folder;
    if (sourceRow == shownSource_ || folderShown) {
        const std::string text = searchText_;
        // Repeating the current search rebuilds the list from the new items and keeps its order,
        // sorted or own.
        search(text);
    }
}

void Library::search(std::string_view text) {
    // Stored first, because showInOwnOrder takes the text from here.
    searchText_ = text;
    if (ownOrder_) {
        showInOwnOrder();
        return;
    }
    // Starts from the whole source and not from the shown rows, so that shortening "abc" to "ab"
    // brings songs back.
    SongList songs = searchSongs(songsOfShownSource(), searchText_);
    sorter_.sort(songs, sort_, _fullArray);
    showMatching(std::move(songs));
}

void Library::showMatching(SongList songs) {
    if (!filter_) {
        replaceRecords(std::move(songs));
        return;
    }
    releaseSongs(unfiltered_);
    unfiltered_ = std::move(songs);
    // Entries belong to a playlist's own order; songs that come this way are sorted.
    unfilteredEntries_.clear();
    filter_->filterSongs(unfiltered_);
    replaceRecords(keptOf(unfiltered_, *filter_));
}

void Library::setShownFilter(ShownFilter* filter) {
    // Set before the search below, which rebuilds the list through the new filter, or straight
    // into _records when it is null.
    filter_ = filter;
    releaseSongs(unfiltered_);
    unfilteredEntries_.clear();
    const std::string text = searchText_;
    search(text);
}

void Library::shownFilterChanged() {
    if (!filter_) {
        return;
    }
    // The songs before filtering have not changed, so neither search nor sort is repeated and
    // filterSongs is not called again; only the answers of keeps may differ.
    replaceRecords(keptOf(unfiltered_, *filter_));
    if (ownOrder_) {
        shownEntries_ = keptOf(unfilteredEntries_, *filter_);
    }
}

void Library::eraseShown(const std::unordered_set<SongRef>& gone) {
    const auto isGone = [&](const SongRef& song) { return gone.contains(song); };
    if (!filter_) {
        std::erase_if(_records, isGone);
        return;
    }
    // Taking songs out shifts the positions the filter answers for, so the shortened list goes
    // through showMatching, which gives it to the filter anew.
    SongList songs = std::move(unfiltered_);
    std::erase_if(songs, isGone);
    showMatching(std::move(songs));
}

// songs is a value of its own, so releasing the old rows cannot empty the new list, even one that
// was moved out of _records.
void Library::replaceRecords(SongList songs) {
    releaseSongs(_records);
    _records = std::move(songs);
}

void Library::sortWithDescriptor(const SortDescriptor& sort) {
    // Rows no longer match playlist entries once sorted, so moving them can't reorder the
    // playlist.
    ownOrder_ = false;
    sort_ = sort;
    if (filter_) {
        // Sorts the songs before filtering, not just the kept ones, so that a later filter change
        // shows them in this order too.
        SongList songs = std::move(unfiltered_);
        sorter_.sort(songs, sort_, _fullArray);
        showMatching(std::move(songs));
        return;
    }
    sorter_.sort(_records, sort_, _fullArray);
}

// Row -1 or one past the end gives the empty value, so a table may ask with a row that has just
// gone.
PropertyValue Library::songValue(std::string_view identifier, int row) const {
    if (!inRange(_records, row)) {
        return std::monostate{};
    }
    const SongProperties& p = _records[static_cast<std::size_t>(row)]->properties();
    if (identifier == key::rating) {
        return starImageFor(p.rating);
    }
    if (identifier == key::fpath) {
        return lastPathComponent(p.fpath);
    }
    return p.value(identifier);
}

PropertyValue Library::playListValue(std::string_view identifier, int row) const {
    if (!inRange(_playLists, row)) {
        return std::monostate{};
    }
    return _playLists[static_cast<std::size_t>(row)].properties().value(identifier);
}

void Library::setSongValue(const PropertyValue& value, std::string_view identifier, int row) {
    if (!inRange(_records, row)) {
        return;
    }
    // The record is shared with _fullArray, so the library sees the edit too. The shown list is
    // neither sorted nor searched again, and the row stays where it is.
    SongObj& song = *_records[static_cast<std::size_t>(row)];
    song.properties().setValue(identifier, value);
    tell([&](LibraryListener& listener) { listener.songValueEdited(song, identifier); });
}

// Needs no row, so it also reaches songs outside the shown list; the listener hears of it after
// the value is stored.
void Library::editSong(SongObj& song, std::string_view key, const PropertyValue& value) {
    song.properties().setValue(key, value);
    tell([&](LibraryListener& listener) { listener.songValueEdited(song, key); });
}

void Library::setPlayListValue(const PropertyValue& value, std::string_view identifier, int row) {
    // A name goes through renamePlaylist, so that renaming has one path; other values are stored
    // directly, and a row out of range is ignored.
    if (identifier == key::pname) {
        renamePlaylist(row, textOf(value));
    } else if (inRange(_playLists, row)) {
        _playLists[static_cast<std::size_t>(row)].properties().setValue(identifier, value);
    }
}

} // namespace quavera
