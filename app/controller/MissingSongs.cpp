/*
 * Looks at song files on detached threads and brings the answers back through the post box, where
 * they are written into the songs and changed_ is told. Workers use copied paths, while song
 * states, running_ and waiting_ are touched only on the owner's thread and so need no lock. Checks
 * take turns through running_ and waiting_; a find runs independently of both.
 */
#include "app/controller/MissingSongs.h"

#include "app/library/SongFiles.h"

#include <thread>
#include <utility>

namespace quavera {

namespace {

// Copied on the interface thread, which alone changes a song's path.
std::vector<std::string> pathsOf(const SongList& songs) {
    std::vector<std::string> paths;
    paths.reserve(songs.size());
    for (const SongRef& song : songs)
        paths.push_back(song->properties().fpath);
    return paths;
}

std::vector<bool> missingOf(const std::vector<std::string>& paths) {
    std::vector<bool> missing;
    missing.reserve(paths.size());
    for (const std::string& path : paths)
        missing.push_back(fileIsMissing(path));
    return missing;
}

} // namespace

void MissingSongs::check(SongList songs) {
    if (running_) {
        waiting_ = std::move(songs);
        return;
    }
    startCheck(std::move(songs));
}

void MissingSongs::checkUnseen(const SongList& songs) {
    if (running_ || waiting_)
        return;
    SongList unseen;
    for (const SongRef& song : songs)
        if (song->fileState == SongObj::FileState::Unknown)
            unseen.push_back(song);
    if (!unseen.empty())
        startCheck(std::move(unseen));
}

void MissingSongs::startCheck(SongList songs) {
    running_ = true;
    // Captures are initialised in the order written, so paths must stand before songs, which
    // empties the list it is copied from. The worker itself does not use this; only the posted
    // work does, and that is dropped once the box has closed.
    std::thread([post = post_.poster(), paths = pathsOf(songs), songs = std::move(songs),
                 this]() mutable {
        std::vector<bool> missing = missingOf(paths);
        post([this, songs = std::move(songs), missing = std::move(missing)] {
            running_ = false;
            keep(songs, missing);
            // A waiting check starts before changed_ runs, so isChecking() is already true again
            // for whoever is told.
            if (waiting_)
                startCheck(*std::exchange(waiting_, std::nullopt));
            changed_();
        });
    }).detach();
}

void MissingSongs::keep(const SongList& songs, const std::vector<bool>& missing) {
    // The two lists run in parallel: missing[i] is the answer for songs[i], so both must keep the
    // same order and length.
    for (std::size_t i = 0; i < songs.size(); ++i)
        songs[i]->fileState =
            missing[i] ? SongObj::FileState::Missing : SongObj::FileState::Present;
}

MissingSongs::Tally MissingSongs::tally(const SongList& songs) {
    Tally tally;
    for (const SongRef& song : songs) {
        // One missing, one present and one unknown song give missing 1 and complete false; an
        // empty list gives 0 and true.
        tally.missing += song->fileState == SongObj::FileState::Missing ? 1 : 0;
        tally.complete = tally.complete && song->fileState != SongObj::FileState::Unknown;
    }
    return tally;
}

void MissingSongs::find(SongList songs, std::vector<std::string> searchFolders,
                        std::function<void(const Search&)> done) {
    std::thread([post = post_.poster(), paths = pathsOf(songs), songs = std::move(songs),
                 folders = std::move(searchFolders), done = std::move(done), this]() mutable {
        std::vector<bool> missing = missingOf(paths);
        std::vector<std::string> missingPaths;
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (missing[i])
                missingPaths.push_back(paths[i]);
        Search found{std::move(songs), missingPaths.size(), std::nullopt};
        // Still on the worker thread, since testing candidate folders looks at files too. The
        // paths tested are the missing ones only.
        found.proposal = proposeFolderMapping(
            missingPaths, folders, [](const std::string& path) { return !fileIsMissing(path); });
        post(
            [this, found = std::move(found), missing = std::move(missing), done = std::move(done)] {
                keep(found.songs, missing);
                changed_();
                done(found);
            });
    }).detach();
}

} // namespace quavera
