/*
 * Turns each edit of the library into a write that StoreWriter runs later on its own thread. Each
 * method copies what it needs out of the records while still on the caller's thread, packs it with
 * the current library key into a lambda, and passes it to post(). The lambda must not hold
 * references to songs or playlists, which may have changed or gone by the time it runs. Capturing
 * the key by value also means that a later setLibraryKey() does not redirect writes already
 * queued.
 */
#include "app/store/ChangeRecorder.h"

#include "app/store/StoredLibrary.h"

#include <optional>
#include <utility>

namespace quavera::store {
namespace {

using Blobs = std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>;

// A smart playlist's rules, when it holds both blobs.
std::optional<Blobs> rulesOf(const PlayListProperties& p) {
    if (!p.smart || !p.smartInfo || !p.smartCriteria) {
        return std::nullopt;
    }
    return Blobs{*p.smartInfo, *p.smartCriteria};
}

} // namespace

// Without a library key the write is dropped, not kept for later.
template <typename Write> void ChangeRecorder::post(Write write) {
    if (!libraryKey_.empty())
        writer_.post(std::move(write));
}

void ChangeRecorder::songValueEdited(const SongObj& song, std::string_view key) {
    // Reads the value back from the song, so the edit has to be in the record before this call.
    auto value = storedValueOf(song.properties().value(key));
    if (!value) {
        return;
    }
    post([lib = libraryKey_, id = song.properties().history.persistentID, field = std::string(key),
          v = std::move(*value)](LibraryStore& store) { store.setSongValue(lib, id, field, v); });
}

void ChangeRecorder::songPlayed(const SongObj& song) {
    const SongHistory h = song.properties().history;
    post([lib = libraryKey_, h](LibraryStore& store) {
        store.inOneTransaction([&](LibraryStore& s) {
            s.setSongValue(lib, h.persistentID, field::playCount, h.playCount);
            // A song without a last played date leaves any date already stored as it is.
            if (h.lastPlayed) {
                s.setSongValue(lib, h.persistentID, field::lastPlayed, *h.lastPlayed);
            }
        });
    });
}

void ChangeRecorder::songSkipped(const SongObj& song) {
    const SongHistory h = song.properties().history;
    post([lib = libraryKey_, h](LibraryStore& store) {
        store.setSongValue(lib, h.persistentID, field::skipCount, h.skipCount);
    });
}

void ChangeRecorder::songRemoved(const SongObj& song) {
    post([lib = libraryKey_, id = song.properties().history.persistentID,
          path = song.properties().fpath](LibraryStore& store) {
        store.inOneTransaction([&](LibraryStore& s) {
            s.hideSong(lib, id);
            // The ID hides the song's record, while the path lets a scan recognise the file; a
            // song without a path gets only the first.
            if (!path.empty())
                s.rememberRemovedFile(lib, path);
        });
    });
}

void ChangeRecorder::scanSeen(ScanStamps seen, std::vector<std::string> gone) {
    post([lib = libraryKey_, seen = std::move(seen), gone = std::move(gone)](LibraryStore& store) {
        store.keepScanStamps(lib, seen, gone);
    });
}

void ChangeRecorder::songsAdded(const SongList& songs) {
    std::vector<SongProperties> properties;
    properties.reserve(songs.size());
    for (const SongRef& song : songs)
        properties.push_back(song->properties());
    post([lib = libraryKey_, properties = std::move(properties)](LibraryStore& store) {
        store.inOneTransaction([&](LibraryStore& s) {
            for (const SongProperties& p : properties)
                s.addImportedSong(lib, p);
        });
    });
}

void ChangeRecorder::playlistAdded(const PlayList& playlist, const SongList& library) {
    const PlayListProperties& p = playlist.properties();
    // The entries are turned into song IDs here, on the caller's thread, because library is only a
    // reference and may change before the write runs.
    post([lib = libraryKey_, id = p.persistentID, name = p.pname,
          songs = songIDsOf(p.entries, library), rules = rulesOf(p)](LibraryStore& store) {
        store.inOneTransaction([&](LibraryStore& s) {
            s.addPlaylist(lib, id, name);
            s.setPlaylistItems(lib, id, songs);
            if (rules) {
                s.setPlaylistRules(lib, id, rules->first, rules->second);
            }
        });
    });
}

void ChangeRecorder::playlistRenamed(const PlayList& playlist) {
    post([lib = libraryKey_, id = playlist.properties().persistentID,
          name = playlist.properties().pname](LibraryStore& store) {
        store.renamePlaylist(lib, id, name);
    });
}

void ChangeRecorder::playQueueChanged(const SongList& upNext, const SongList& history) {
    // Captures the whole queue, not the difference, since keepPlayQueue() replaces what was
    // stored.
    post([lib = libraryKey_, queue = keptPlayQueueOf(upNext, history)](LibraryStore& store) {
        store.keepPlayQueue(lib, queue);
    });
}

void ChangeRecorder::playlistRulesChanged(const PlayList& playlist) {
    auto rules = rulesOf(playlist.properties());
    // A playlist that is not smart or lacks one of the blobs writes nothing, so rules stored
    // earlier stay.
    if (!rules) {
        return;
    }
    post([lib = libraryKey_, id = playlist.properties().persistentID, rules = std::move(*rules)](
             LibraryStore& store) { store.setPlaylistRules(lib, id, rules.first, rules.second); });
}

void ChangeRecorder::playlistItemsChanged(const PlayList& playlist, const SongList& library) {
    post([lib = libraryKey_, id = playlist.properties().persistentID,
          songs = songIDsOf(playlist.properties().entries, library)](LibraryStore& store) {
        store.setPlaylistItems(lib, id, songs);
    });
}

void ChangeRecorder::playlistDeleted(const PlayList& playlist) {
    post([lib = libraryKey_, id = playlist.properties().persistentID](LibraryStore& store) {
        store.deletePlaylist(lib, id);
    });
}

} // namespace quavera::store
