/*
 * Lays the user's stored edits over a library just read from its file, changing the content in
 * place. applyChanges() drives it: identities first, then songs, imports, playlists, and last the
 * entries of hidden songs. The steps share two tables: TrackIDs turns the persistent IDs in stored
 * item lists into the Track IDs that playlist entries hold, and HiddenTrackIDs collects the songs
 * taken out. Both are filled by the passes over songs, so those have to run before the playlists
 * are touched.
 */
#include "app/store/ApplyChanges.h"

#include <algorithm>
#include <unordered_set>

namespace quavera::store {

namespace {

// 64-bit FNV-1a. It gives the same number in every run, which std::hash does not promise, and the
// store relies on that to find its rows again. The cast keeps bytes above 127 from being
// sign-extended before the xor.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return h ? h : 1; // 0 means "no persistent ID"
}

// Reals lose their fraction (3.9 becomes 3) and text counts as 0.
std::int64_t integerOf(const StoredValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return static_cast<std::int64_t>(*d);
    }
    return 0;
}

// The four history fields are plain integers and are set directly; any other key goes through
// setValue.
void applySongValue(SongProperties& p, const SongValue& v) {
    if (v.field == field::playCount) {
        p.history.playCount = integerOf(v.value);
    } else if (v.field == field::skipCount) {
        p.history.skipCount = integerOf(v.value);
    } else if (v.field == field::lastPlayed) {
        p.history.lastPlayed = integerOf(v.value);
    } else if (v.field == field::dateAdded) {
        p.history.dateAdded = integerOf(v.value);
    } else {
        p.setValue(v.field, propertyValueOf(v.value));
    }
}

// The Track IDs of the songs that stored item lists name, filled in by the pass over songs.
using TrackIDs = std::unordered_map<std::uint64_t, std::optional<Number>>;

TrackIDs wantedTrackIDs(const StoredChanges& changes) {
    TrackIDs wanted;
    for (const auto& p : changes.playlists) {
        if (p.songs) {
            for (const std::uint64_t id : *p.songs) {
                wanted.emplace(id, std::nullopt);
            }
        }
    }
    return wanted;
}

// The map holds just the IDs some stored list asked for, so other songs cost one failed lookup.
void noteTrackID(TrackIDs& trackIDs, std::uint64_t id, const Number& trackID) {
    if (trackIDs.empty()) {
        return;
    }
    // The first song with a persistent ID is the one its items name.
    if (auto found = trackIDs.find(id); found != trackIDs.end() && !found->second) {
        found->second = trackID;
    }
}

// Track IDs of the songs the user removed, whose entries leave every playlist.
using HiddenTrackIDs = std::unordered_set<std::int32_t>;

// Applies values, drops hidden songs and notes every song's Track ID (hidden ones included, so
// that stored item lists resolve before the hidden songs' entries are taken out).
std::int64_t applyToSongs(SongList& songs, const StoredChanges& changes, TrackIDs& trackIDs,
                          HiddenTrackIDs& hidden) {
    std::int64_t maxTrackID = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SongProperties& p = songs[i]->properties();
        const std::uint64_t id = p.history.persistentID;
        // Starting from 0, the maximum gives the first import Track ID 1 when the file has no
        // songs.
        maxTrackID = std::max(maxTrackID, static_cast<std::int64_t>(p.trackID.intValue()));
        noteTrackID(trackIDs, id, p.trackID);
        if (!changes.songValues.empty()) {
            if (auto found = changes.songValues.find(id); found != changes.songValues.end()) {
                for (const SongValue& v : found->second) {
                    applySongValue(p, v);
                }
            }
        }
        if (changes.hidden.contains(id)) {
            hidden.insert(p.trackID.intValue());
            continue;
        }
        // Closes the gaps in one pass: with songs A, B, C and B hidden, kept is 1 when i is 2, so
        // C moves to slot 1 and the resize leaves two. Skipping the move when the indexes agree
        // avoids a self-move.
        if (kept != i) {
            songs[kept] = std::move(songs[i]);
        }
        ++kept;
    }
    songs.resize(kept);
    return maxTrackID;
}

// Imports get numbers above the file's highest: after 120 come 121 and 122. A hidden import still
// uses up its number. As the file's songs were noted earlier, a file song sharing an import's
// persistent ID stays the one that item lists name.
void addImported(SongList& songs, const StoredChanges& changes, std::int64_t nextTrackID,
                 TrackIDs& trackIDs, HiddenTrackIDs& hidden) {
    for (const SongProperties& imported : changes.imported) {
        auto song = std::make_shared<SongObj>(imported);
        SongProperties& p = song->properties();
        p.trackID = Number(nextTrackID++);
        noteTrackID(trackIDs, p.history.persistentID, p.trackID);
        if (auto found = changes.songValues.find(p.history.persistentID);
            found != changes.songValues.end()) {
            for (const SongValue& v : found->second) {
                applySongValue(p, v);
            }
        }
        if (changes.hidden.contains(p.history.persistentID)) {
            hidden.insert(p.trackID.intValue());
        } else {
            songs.push_back(std::move(song));
        }
    }
}

TrackItems itemsFor(const std::vector<std::uint64_t>& songs, const TrackIDs& trackIDs) {
    TrackItems items;
    items.reserve(songs.size());
    // Keeps the order of the stored list and its repeats.
    for (const std::uint64_t id : songs) {
        // A song the file no longer holds names nothing; the user's list keeps it.
        if (auto found = trackIDs.find(id); found != trackIDs.end() && found->second) {
            items.push_back(TrackItem{*found->second});
        }
    }
    return items;
}

void applyToPlaylists(std::vector<PlayList>& lists, const StoredChanges& changes,
                      const TrackIDs& trackIDs) {
    if (changes.playlists.empty()) {
        return;
    }
    std::unordered_map<std::uint64_t, std::size_t> byID;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        byID.emplace(lists[i].properties().persistentID, i);
    }
    // Deletions are only marked here, since byID holds indexes into lists and p points into it;
    // both would go stale if elements moved during the loop.
    std::vector<bool> deleted(lists.size(), false);
    std::vector<PlayList> made;
    for (const StoredPlaylist& stored : changes.playlists) {
        PlayListProperties* p = nullptr;
        if (stored.fromFile) {
            auto found = byID.find(stored.id);
            if (found == byID.end()) {
                continue; // the file no longer has it
            }
            if (stored.deleted) {
                deleted[found->second] = true;
                continue;
            }
            p = &lists[found->second].properties();
        } else {
            // This pointer into made lasts only until the next emplace_back, so p must not outlive
            // this turn of the loop.
            p = &made.emplace_back().properties();
            p->persistentID = stored.id;
        }
        if (stored.name) {
            p->pname = *stored.name;
        }
        // No stored list keeps the file's entries; a stored empty list clears them.
        if (stored.songs) {
            p->entries = itemsFor(*stored.songs, trackIDs);
        }
        if (stored.smartRules) {
            p->smart = true;
            p->img = Image{std::string(image::smartPlaylist)};
            p->smartInfo = stored.smartRules->first;
            p->smartCriteria = stored.smartRules->second;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (!deleted[i]) {
            if (kept != i) {
                lists[kept] = std::move(lists[i]);
            }
            ++kept;
        }
    }
    lists.resize(kept);
    for (PlayList& list : made) {
        lists.push_back(std::move(list));
    }
}

// A removed song leaves no entry behind in any playlist, the file's or the user's.
void dropHiddenEntries(std::vector<PlayList>& lists, const SongList& songs,
                       HiddenTrackIDs& hidden) {
    if (hidden.empty()) {
        return;
    }
    // A Track ID that a song still shown holds is that song's entry.
    for (const SongRef& song : songs) {
        hidden.erase(song->properties().trackID.intValue());
    }
    for (PlayList& list : lists) {
        std::erase_if(list.properties().entries,
                      [&](const TrackItem& item) { return hidden.contains(item.intValue()); });
    }
}

} // namespace

std::string libraryKeyOf(const LibraryContent& content, const std::string& path) {
    if (content.libraryPersistentID && !content.libraryPersistentID->empty()) {
        return "pid:" + *content.libraryPersistentID;
    }
    return "path:" + path;
}

void assignFallbackIdentities(LibraryContent& content) {
    for (const SongRef& song : content.fullArray) {
        SongProperties& p = song->properties();
        if (p.history.persistentID == 0) {
            p.history.persistentID =
                fnv1a("track\n" + std::to_string(p.trackID.intValue()) + "\n" + p.fpath);
        }
    }
    for (std::size_t i = 0; i < content.playLists.size(); ++i) {
        PlayListProperties& p = content.playLists[i].properties();
        if (p.persistentID == 0) {
            p.persistentID = fnv1a("playlist\n" + std::to_string(i) + "\n" + p.pname);
        }
    }
}

void applyChanges(LibraryContent& content, const StoredChanges& changes) {
    // Comes before the empty check so that an untouched library also gets IDs, which its first
    // edits will be recorded under, and before any rename, since a playlist's fallback ID is
    // hashed from its name in the file.
    assignFallbackIdentities(content);
    if (changes.empty()) {
        return;
    }
    TrackIDs trackIDs = wantedTrackIDs(changes);
    HiddenTrackIDs hidden;
    const std::int64_t maxTrackID = applyToSongs(content.fullArray, changes, trackIDs, hidden);
    // Counted after hidden songs left and before imports join, so it is the index of the first
    // import: 100 songs with 2 hidden give 98, and the songs from 98 on are appended below.
    const std::size_t fromFile = content.fullArray.size();
    addImported(content.fullArray, changes, maxTrackID + 1, trackIDs, hidden);
    applyToPlaylists(content.playLists, changes, trackIDs);
    dropHiddenEntries(content.playLists, content.fullArray, hidden);
    // The library's own playlist lists every song, the imported ones too.
    if (PlayList* library = libraryPlaylist(content.playLists)) {
        for (std::size_t i = fromFile; i < content.fullArray.size(); ++i) {
            library->properties().entries.push_back(
                TrackItem{content.fullArray[i]->properties().trackID});
        }
    }
}

} // namespace quavera::store
