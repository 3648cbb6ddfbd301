#pragma once
// Ratings and play counts kept in the song files as well, when the user asks for it: every
// rating given and every play counted passes here on its way to the store, and the songs whose
// files may be written get them in their tags, on a thread of their own.

#include "app/library/LibraryListenerRelay.h"
#include "app/playback/PlayStats.h"
#include "app/tags/TagWriteQueue.h"

#include <functional>

namespace quavera {

class StatsInFiles : public LibraryListenerRelay, public PlayStatsListener {
public:
    // keepsStatsIn: whether the song's file takes its rating and play count now; asked on the
    // caller's thread. next, nextStats: told of everything, as before (either may be null).
    StatsInFiles(std::function<bool(const SongObj&)> keepsStatsIn, LibraryListener* next,
                 PlayStatsListener* nextStats);

    // Returns once every file write asked for so far is done.
    void flush() { writes_.waitUntilIdle(); }

    void songValueEdited(const SongObj& song, std::string_view key) override;
    void songPlayed(const SongRef& song) override;
    void songSkipped(const SongRef& song) override;

private:
    std::function<bool(const SongObj&)> keepsStatsIn_;
    PlayStatsListener* nextStats_;
    tags::TagWriteQueue writes_;
};

} // namespace quavera
