#pragma once
// When a song counts as played or as skipped.

#include "app/library/SongObj.h"

namespace quavera {

enum class ListeningVerdict { None, Played, Skipped };

// `heardSeconds` is how far into the song the listener got. Heard to its end, for half its
// length or for four minutes it counts as played; left within its first 20 seconds, as
// skipped; anything between counts as neither.
ListeningVerdict judgeListening(double heardSeconds, double lengthSeconds, bool reachedEnd);
// Played while still playing: the threshold is crossed, the end need not come.
bool heardEnoughToCount(double heardSeconds, double lengthSeconds);

// Told once per start of a song, after the record's history has been updated.
class PlayStatsListener {
public:
    virtual ~PlayStatsListener() = default;
    virtual void songPlayed(const SongRef& song) = 0;
    virtual void songSkipped(const SongRef& song) = 0;
};

} // namespace quavera
