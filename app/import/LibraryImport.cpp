/*
 * Carries out an import in two stages: planScan sorts the given paths, then each new or changed
 * file has its tags read. The plan's other lists are moved into the result, and files that fail to
 * read join the missing paths in unreadable. Cancellation is checked between files, so a stopped
 * import still returns the songs it had read.
 */
#include "app/import/LibraryImport.h"

#include "app/import/TagReader.h"

namespace quavera::importer {

ImportResult importPaths(const std::vector<std::string>& paths, const KnownFiles& known,
                         const ImportCallbacks& callbacks, const std::atomic<bool>& cancel) {
    ScanPlan plan = planScan(paths, known, cancel);
    ImportResult result;
    result.removed = std::move(plan.removed);
    result.skipped = std::move(plan.unchanged);
    result.notSoundFiles = std::move(plan.notSoundFiles);
    result.folders = std::move(plan.folders);
    for (auto& path : plan.missingPaths)
        result.unreadable.push_back(
            {std::move(path), "unreadable: no such file or folder", ReadFailure::Unreadable});
    result.cancelled = plan.cancelled;

    const size_t total = plan.added.size() + plan.changed.size();
    size_t done = 0;
    // "Adding 0 of m" as soon as m is known, before the first file is read.
    if (callbacks.progress && total > 0)
        callbacks.progress(0, total);
    const auto readAll = [&](const std::vector<std::string>& files,
                             std::vector<SongDescription>& into) {
        for (const auto& path : files) {
            // Relaxed order is enough because no other data is read on the strength of the flag.
            if (cancel.load(std::memory_order_relaxed)) {
                result.cancelled = true;
                return;
            }
            SongReading reading = readSongDescription(path);
            if (reading.song) {
                // Must run before the move below, which may empty the description.
                if (callbacks.songRead)
                    callbacks.songRead(*reading.song);
                into.push_back(std::move(*reading.song));
            } else {
                result.unreadable.push_back({path, std::move(reading.error), reading.failure});
            }
            // Failed files count too, so a run that is not cancelled ends with done equal to
            // total.
            if (callbacks.progress)
                callbacks.progress(++done, total);
        }
    };
    readAll(plan.added, result.added);
    readAll(plan.changed, result.changed);
    // A cancelled import reports no songs as gone, so none is marked missing after a partial run.
    if (result.cancelled)
        result.removed.clear();
    return result;
}

} // namespace quavera::importer
