/*
 * Applies an import result to the library by matching file paths. applyRescan indexes the songs by
 * path, runs added and changed descriptions through the same take step, passes both lists to the
 * library, and then sets the file state for removed and skipped paths. The returned lists share
 * their song objects with the index.
 */
#include "app/import/WatchedRescan.h"

#include "app/library/PersistentID.h"

#include <unordered_map>

namespace quavera::importer {

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The values a file gives a song; the song's own (rating, counts, identity) stay.
void describe(SongProperties& p, const SongDescription& d) {
    // An untitled "/m/a.mp3" is named "a.mp3", extension included.
    p.name = d.title.empty() ? fileNameOf(d.path) : d.title;
    p.artist = d.artist.empty() ? "Unknown Artist" : d.artist;
    p.album = d.album.empty() ? "Unknown Album" : d.album;
    p.fpath = d.path;
    p.size = Number(static_cast<double>(d.size));
    p.time = Number(d.lengthMs);
    p.textsChanged();
}

} // namespace

RescanChanges applyRescan(const ImportResult& result, Library& library, std::int64_t now) {
    std::unordered_map<std::string, SongRef> byPath;
    byPath.reserve(library.fullArray().size());
    // emplace keeps the first entry, so if two songs share a path only the earlier one is matched.
    for (const SongRef& song : library.fullArray())
        byPath.emplace(song->properties().fpath, song);

    RescanChanges changes;
    const auto take = [&](const SongDescription& d) {
        // Even a path reported as added updates the song already there, which keeps its rating and
        // identity when a file returns.
        if (auto found = byPath.find(d.path); found != byPath.end()) {
            describe(found->second->properties(), d);
            found->second->fileState = SongObj::FileState::Present;
            changes.changed.push_back(found->second);
            return;
        }
        auto song = std::make_shared<SongObj>();
        SongProperties& p = song->properties();
        describe(p, d);
        p.rating = Number(0);
        p.history.persistentID = newPersistentID();
        p.history.dateAdded = now;
        song->fileState = SongObj::FileState::Present;
        // Indexed at once, so a second description of this path updates the new song instead of
        // making another. This must come before the move below, which empties the pointer.
        byPath.emplace(d.path, song);
        changes.added.push_back(std::move(song));
    };
    for (const SongDescription& d : result.added)
        take(d);
    for (const SongDescription& d : result.changed)
        take(d);
    library.addSongs(changes.added);
    library.songsReread(changes.changed);
    for (const std::string& path : result.removed) {
        // Paths without a song are ignored.
        if (auto found = byPath.find(path); found != byPath.end()) {
            found->second->fileState = SongObj::FileState::Missing;
            changes.missing.push_back(found->second);
        }
    }
    // Skipped files are marked present but go into none of the returned lists.
    for (const std::string& path : result.skipped)
        if (auto found = byPath.find(path); found != byPath.end())
            found->second->fileState = SongObj::FileState::Present;
    return changes;
}

} // namespace quavera::importer
