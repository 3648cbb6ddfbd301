#pragma once
// What the Up Next panel lists, top to bottom: the history (oldest first), the playing song,
// Up Next, then the songs the playing list plays next.

#include "app/playback/PlayQueue.h"

#include <vector>

namespace quavera {

enum class UpNextPart { History, Playing, Queued, Ahead };

struct UpNextRow {
    UpNextPart part;
    SongRef song;
    // Where the song is in its part: the history's or Up Next's index, the playing list's
    // index for the songs ahead; -1 for the playing song.
    int index;
    bool operator==(const UpNextRow&) const = default;
};

// `ahead`: the playing list's songs that play next, with their indexes in it. Only the newest
// `historyShown` songs of the history are listed.
std::vector<UpNextRow> upNextRows(const PlayQueue& queue, const SongRef& playing,
                                  const std::vector<std::pair<SongRef, int>>& ahead,
                                  std::size_t historyShown);

} // namespace quavera
