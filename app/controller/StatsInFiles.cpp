/*
 * Sits between the sources of edits and plays and their next listeners. Each call is passed on
 * first, so the rest of the chain never depends on the file write. A rating or play count is then
 * posted to the write queue if the predicate accepts the song.
 */
#include "app/controller/StatsInFiles.h"

#include <QDebug>
#include <cmath>

namespace quavera {

StatsInFiles::StatsInFiles(std::function<bool(const SongObj&)> keepsStatsIn, LibraryListener* next,
                           PlayStatsListener* nextStats)
    : keepsStatsIn_(std::move(keepsStatsIn)), nextStats_(nextStats),
      writes_([](const std::string& path, const tags::TagWriteResult& result) {
          // Nobody waits on these; the store has the values either way.
          if (!result.ok())
              qWarning("Rating or play count not kept in %s (%d %s)", path.c_str(),
                       int(result.problem), result.detail.c_str());
      }) {
    setNext(next);
}

void StatsInFiles::songValueEdited(const SongObj& song, std::string_view key) {
    LibraryListenerRelay::songValueEdited(song, key);
    if (key != key::rating || !keepsStatsIn_(song))
        return;
    tags::TagEdit edit;
    // Rounded, since a plain cast would cut 79.6 down to 79 rather than 80.
    edit.rating = static_cast<int>(std::lround(song.properties().rating.real()));
    writes_.post(song.properties().fpath, std::move(edit));
}

void StatsInFiles::songPlayed(const SongRef& song) {
    if (nextStats_)
        nextStats_->songPlayed(song);
    if (!keepsStatsIn_(*song))
        return;
    tags::TagEdit edit;
    // The song's whole count goes into the edit, not a step of one.
    edit.playCount = static_cast<int>(song->properties().history.playCount);
    writes_.post(song->properties().fpath, std::move(edit));
}

// Skips are only handed on; no tag edit is made for them.
void StatsInFiles::songSkipped(const SongRef& song) {
    if (nextStats_)
        nextStats_->songSkipped(song);
}

} // namespace quavera
