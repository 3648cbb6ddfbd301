#pragma once
// The library's three lists and the operations on them, as the Controller uses them:
//   _fullArray  every song of the loaded library (loadLibrary);
//   _playLists  one PlayList per source-list row;
//   _records    the shown list, the song table's rows: the songs of the shown source that
//               match the search text (showList, search, sortWithDescriptor).
// Song records are shared between the lists. The Controller adds the user-interface steps
// around these calls (enabling the play buttons and selecting the first source row after a
// load, the sort indicators, reloading the tables).
//
// Table data source: the song table's rows are _records, the source list's rows _playLists;
// cells are addressed by column identifier (a record key) and row.

#include "app/library/LibraryListener.h"
#include "app/library/LibraryLoader.h"
#include "app/library/MusicFolder.h"
#include "app/library/PlayList.h"
#include "app/library/ShownFilter.h"
#include "app/library/SongList.h"
#include "app/library/SongObj.h"
#include "app/library/SongSort.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quavera {

// The first list a load shows, made on the loading thread with the new lists, so that the
// interface thread only takes it over: the playlist at the row that sourceRow picks among the
// new playlists, as showList shows it, then sorted by sort when there is one.
struct ViewRequest {
    std::function<int(const std::vector<PlayList>&)> sourceRow;
    std::optional<SortDescriptor> sort;
};

// The shown list with its place and sort, as one Library makes it and another takes it over.
struct ShownView {
    int sourceRow = -1;
    std::optional<SortDescriptor> sortedBy; // the request's sort, when it had one
    SongList records;
    bool ownOrder = false;
    std::vector<std::size_t> shownEntries;
    SortDescriptor sort;
    SongSorter sorter;
};

// What a load reads: the library file ("~" allowed) and the music folder on this computer.
struct LoadRequest {
    std::string libPath;
    std::string musicFolder;
    // Reads the file (tilde expanded) in place of the plain read, e.g. with the user's stored
    // changes applied, and names the library it read; runs on the loading thread.
    std::function<LibraryContent(const std::string& file, std::string& libraryKey)> read;
    // Picks the music folder by the key read gave, in place of musicFolder; on the loading
    // thread.
    std::function<std::string(const std::string& libraryKey)> musicFolderFor;
    // Folders of the library's paths that are elsewhere on this computer (Find Missing Songs
    // found them), by the same key; applied to the songs the music folder leaves as they were.
    std::function<std::vector<FolderMapping>(const std::string& libraryKey)> folderMappingsFor;
    std::optional<ViewRequest> view;
    // Leaves the songs' search forms to the caller (makeSearchForms), so that the songs are
    // ready to show sooner; otherwise they are made here, off the caller's thread.
    bool searchFormsLater = false;
};

// The lists a load hands over, ready to take in one step.
struct PreparedLibrary {
    LibraryContent content;
    std::string musicFolder;
    std::string libraryKey;        // set by the request's reader; empty for a plain read
    std::string file;              // the library file read, "~" expanded
    std::optional<ShownView> view; // made when the request asked for one
};

// Everything a load does before the lists change hands: reads the file and maps the songs'
// paths to the music folder. Touches no Library, so it may run on any thread; work that must
// reach the new lists before they are shown belongs here.
PreparedLibrary prepareLibrary(const LoadRequest& request);

class Library {
public:
    // Reads the library file at libPath ("~" allowed) and replaces the library and the
    // playlists. Whatever goes wrong, the lists hold what the file gave: on any status but
    // LoadStatus::Loaded, no songs and no playlists. _records is left as it was.
    LoadStatus loadLibrary(std::string_view libPath);
    // The same from the bytes of a library file.
    LoadStatus loadLibraryFromData(std::string_view bytes);
    // The same from content already read (the file with the user's stored changes applied).
    LoadStatus loadLibraryContent(LibraryContent content);
    // Replaces the library and the playlists by prepared ones, in one step; the lists that
    // were replaced are returned, so that the caller chooses where they are freed.
    LibraryContent takePrepared(PreparedLibrary prepared);
    // The music folder on this computer: loads then replace the library's own "Music Folder"
    // in each song's path by it. Empty: paths stay as the file names them.
    void setMusicFolder(std::string_view localFolder) { musicFolder_ = localFolder; }
    const std::string& musicFolder() const { return musicFolder_; }
    // The file's "Library Persistent ID", when it has one.
    const std::optional<std::string>& libraryPersistentID() const { return libraryPersistentID_; }
    // The loaded file's own "Music Folder" URL, as the file gives it.
    const std::optional<std::string>& libraryMusicFolderUrl() const {
        return libraryMusicFolderUrl_;
    }

    SongList& fullArray() { return _fullArray; }
    const SongList& fullArray() const { return _fullArray; }
    std::vector<PlayList>& playLists() { return _playLists; }
    const std::vector<PlayList>& playLists() const { return _playLists; }
    SongList& records() { return _records; }
    const SongList& records() const { return _records; }

    // Rebuilds _records from the playlist at sourceRow: the library's own list sorted by
    // "name" ascending (which becomes the current sort), any other playlist in its own order;
    // the search text stays and narrows it. A row that names no playlist (none selected, empty
    // source list) gives an empty shown list.
    void showList(int sourceRow);
    // The shown list as it stands, moved out (the shown list is then empty), and its
    // counterpart: a view made from these very lists becomes the shown list at once.
    ShownView takeShownView();
    void showView(ShownView view);
    // Shows the playlist last shown in its own order again (after a sort or a search).
    void showInOwnOrder();
    // The row of the playlist last shown, -1 for none.
    int shownSource() const { return shownSource_; }
    // True while _records is a playlist's songs in the playlist's own order, where moving
    // shown rows reorders the playlist.
    bool shownInOwnOrder() const { return ownOrder_; }
    // The library's own playlist (the file's "Master"): it takes no drops and no edits.
    bool isLibraryRow(int sourceRow) const;
    // A plain playlist, whose songs a user adds and orders: not the library's own, not a
    // folder, not a smart playlist.
    bool takesSongs(int sourceRow) const;
    // Narrows the shown source to the songs that contain text (all of them for an empty
    // text), in the order it is shown in; the text stays until the next search. With no
    // source shown, the whole library is searched.
    void search(std::string_view text);
    const std::string& searchText() const { return searchText_; }
    // A narrowing of the shown list beyond the search (null: none), shown at once. The
    // filter outlives the Library or is replaced first.
    void setShownFilter(ShownFilter* filter);
    // The filter keeps other songs now: the shown list follows, in the order it is in.
    void shownFilterChanged();
    // Reorders _records, stably, and keeps sort as the current sort.
    void sortWithDescriptor(const SortDescriptor& sort);
    const SortDescriptor& currentSort() const { return sort_; }
    // The order the shown list is in: the position column ("i") for a playlist in its own
    // order, else the current sort.
    SortDescriptor shownOrder() const {
        return ownOrder_ ? SortDescriptor{std::string(key::i), true} : sort_;
    }

    int numberOfRowsInSongTable() const { return static_cast<int>(_records.size()); }
    int numberOfRowsInSourceList() const { return static_cast<int>(_playLists.size()); }
    // Song table cell: "rating" gives the star image, "fpath" the last path component, any
    // other identifier the stored value. No value for a row out of range.
    PropertyValue songValue(std::string_view identifier, int row) const;
    // Source list cell: the value stored under identifier ("img" the icon, "pname" the name).
    PropertyValue playListValue(std::string_view identifier, int row) const;
    // Every change below is told to listener once made (none while it is null). The listener
    // outlives the Library or is replaced first.
    void setListener(LibraryListener* listener) { listener_ = listener; }

    // A cell edit: stores value under identifier in the record at row.
    void setSongValue(const PropertyValue& value, std::string_view identifier, int row);
    // An edit of any song of the library (Get Info), kept like a cell edit.
    void editSong(SongObj& song, std::string_view key, const PropertyValue& value);
    // "pname" renames the playlist, as renamePlaylist does.
    void setPlayListValue(const PropertyValue& value, std::string_view identifier, int row);

    // Playlist editing: one function per change a user makes, so that each change can be
    // kept in one place. Every change lasts until the next load.
    // add_list: appends a new, empty "untitled playlist" with a new persistent ID; returns its
    // row.
    int addList();
    // Appends a playlist named name holding items; returns its row.
    int newPlaylistFromSongs(const TrackItems& items, std::string name = "untitled playlist");
    bool renamePlaylist(int sourceRow, std::string name);
    // Appends a smart playlist named name with the rules these blobs hold and no songs yet;
    // returns its row.
    int addSmartPlaylist(std::string name, std::vector<std::uint8_t> smartInfo,
                         std::vector<std::uint8_t> smartCriteria);
    // New rules for the smart playlist at sourceRow; false when it names none.
    bool setSmartRules(int sourceRow, std::vector<std::uint8_t> smartInfo,
                       std::vector<std::uint8_t> smartCriteria);
    // The library's own playlist is never deleted, nor a folder that holds playlists.
    bool canDeletePlaylist(int sourceRow) const;
    bool deletePlaylist(int sourceRow);
    // While the shown playlist is in its own order: moves the songs at shownRows so that they
    // stand before the song now at shownRow `before` (the row count: at the end). Returns the
    // moved songs' new shown rows; nothing when the shown list is not in its own order.
    std::vector<int> movePlaylistItems(std::vector<int> shownRows, int before);
    // Sets the songs at these shown rows to stars (0 to 5; 20 per star, as the file stores).
    void setRating(const std::vector<int>& shownRows, int stars);
    // The songs at these shown rows, in row order.
    SongList songsAt(std::vector<int> shownRows) const;
    // A track item per selected row of the shown list, in ascending row order; rows that
    // are not in the shown list are skipped.
    TrackItems getSelectedPaths(std::vector<int> selectedRows) const;
    // The playlist at sourceRow holds what it held, then items, with no duplicate check: a
    // list a user builds grows at its end. Nothing happens (false) when sourceRow names no
    // playlist or the library's own. The shown list follows when it shows that playlist.
    bool addToPlaylist(int sourceRow, const TrackItems& items);
    // Takes the songs at these shown rows out of the playlist shown, and out of the shown list;
    // the library keeps them. In the playlist's own order each row is one entry (of a song
    // held twice, the other entry stays); sorted or searched, every entry of each song goes.
    // False when nothing changed, or the playlist shown takes no edits (the library's own,
    // a folder, a smart playlist).
    bool removeFromShownPlaylist(const std::vector<int>& shownRows);
    // Takes songs out of the library, out of every playlist (no entry is left naming them)
    // and out of the shown list.
    void removeSongs(const SongList& songs);
    // Songs join the library at its end and at the end of its own playlist, each given a
    // Track ID no song or item uses yet.
    void addSongs(const SongList& songs);
    // The songs' files were read again: the values a file gives (texts, size, length) may
    // have changed, and are told as edits.
    void songsReread(const SongList& songs);
    // The songs a smart playlist's rules select now become its items; the shown list follows
    // when it shows that playlist or a folder. Not told to the listener: they follow from the
    // rules. Nothing happens when sourceRow names no smart playlist.
    void setSmartPlaylistItems(int sourceRow, TrackItems items);

private:
    void refreshIfShown(int sourceRow);
    int appendPlaylist(std::string name, const TrackItems& items);
    template <typename Tell> void tell(Tell told) {
        if (listener_)
            told(*listener_);
    }
    void replaceRecords(SongList songs);
    // The songs of the shown source that match the search, in the order shown: what the
    // shown filter keeps of them becomes the shown list.
    void showMatching(SongList songs);
    // Takes songs out of the shown list after an edit, in sorted order.
    void eraseShown(const std::unordered_set<SongRef>& gone);
    // The songs of the shown source, unsorted; the whole library when none is shown.
    SongList songsOfShownSource() const;
    // The songs of every playlist in the folder at sourceRow, each once.
    SongList songsInFolder(int sourceRow) const;

    int shownSource_ = -1;
    bool ownOrder_ = false;
    std::vector<std::size_t> shownEntries_; // per shown row in own order: its playlist entry
    LoadStatus takeWithStatus(PreparedLibrary prepared);

    SongList _fullArray;
    std::vector<PlayList> _playLists;
    SongList _records;
    ShownFilter* filter_ = nullptr;
    // With a filter: what it chose from, and in own order each one's playlist entry.
    SongList unfiltered_;
    std::vector<std::size_t> unfilteredEntries_;
    SortDescriptor sort_{std::string(key::name), true};
    std::string searchText_;
    SongSorter sorter_;
    std::string musicFolder_;
    std::optional<std::string> libraryPersistentID_;
    std::optional<std::string> libraryMusicFolderUrl_;
    LibraryListener* listener_ = nullptr;
};

} // namespace quavera
