/*
 * Adds the songs found under the given paths to the library the preferences name. The store is
 * opened first and the library read through it, so that the importer knows which files are already
 * held and which the user removed. New songs are written in one transaction under the library's
 * key, and only after that is the result printed.
 */
#include "app/cli/AddCommand.h"

#include "app/cli/JsonOutput.h"
#include "app/cli/UserLibrary.h"
#include "app/import/ImportedSong.h"
#include "app/import/LibraryImport.h"
#include "app/library/Library.h"
#include "app/library/PersistentID.h"
#include "app/store/OwnLibrary.h"
#include "app/store/StorePath.h"

#include <cstdio>
#include <ctime>

namespace quavera::cli {

int addCommand(int count, char** paths) {
    store::OpenOutcome opened = store::LibraryStore::open(store::defaultStorePath());
    if (!opened.message.empty())
        std::fprintf(stderr, "quavera-library: %s\n", opened.message.c_str());
    // A message can come together with a usable store, so only a missing store ends the command.
    if (!opened.store)
        return 1;
    const PreferredLibrary preferred = preferredLibrary();
    store::ShownLibrary shown = store::readShownLibrary(preferred.path, opened.store.get(), true);
    if (shown.libraryKey.empty()) {
        std::fprintf(stderr, "quavera-library: %s cannot be read: nothing can be added to it\n",
                     preferred.path.c_str());
        return 1;
    }
    // The songs' paths as the application shows them, for the files already held.
    Library library;
    library.setMusicFolder(preferred.musicFolder);
    library.loadLibraryContent(std::move(shown.content));

    const std::vector<std::string> given(paths, paths + count);
    // The importer takes a cancel flag; nothing here sets it, so the import runs to its end.
    const std::atomic<bool> neverCancelled{false};
    importer::KnownFiles known = importer::knownFilesUnder(library.fullArray(), given);
    known.removedByUser = opened.store->readRemovedFiles(shown.libraryKey);
    const importer::ImportResult result = importer::importPaths(given, known, {}, neverCancelled);
    // Read once, so that all songs of one run share the same dateAdded.
    const std::int64_t now = std::time(nullptr);
    // A store error returns before anything goes to stdout, so the JSON does not report songs that
    // were not kept.
    try {
        opened.store->inOneTransaction([&](store::LibraryStore& s) {
            for (const importer::SongDescription& song : result.added) {
                SongProperties p = importer::songPropertiesOf(song);
                p.history.persistentID = newPersistentID();
                p.history.dateAdded = now;
                s.addImportedSong(shown.libraryKey, p);
            }
        });
    } catch (const store::SqliteError& error) {
        std::fprintf(stderr, "quavera-library: the songs could not be kept: %s\n", error.what());
        return 1;
    }
    const std::string json = importJson(result);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fprintf(stderr, "quavera-library: added %zu, skipped %zu, could not read %zu\n",
                 result.added.size(),
                 result.skipped.size() + result.changed.size() + result.notSoundFiles.size(),
                 result.unreadable.size());
    // Output is buffered, so a failed write may show only here.
    if (std::fflush(stdout) != 0)
        return 1;
    return result.unreadable.empty() ? 0 : 1;
}

} // namespace quavera::cli
