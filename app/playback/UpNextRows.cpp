/*
 * Flattens the play queue, the playing song and the songs ahead into one list of rows, each marked
 * with its part and its index there.
 */
#include "app/playback/UpNextRows.h"

namespace quavera {

std::vector<UpNextRow> upNextRows(const PlayQueue& queue, const SongRef& playing,
                                  const std::vector<std::pair<SongRef, int>>& ahead,
                                  std::size_t historyShown) {
    std::vector<UpNextRow> rows;
    const std::size_t played = queue.history().size();
    // Compared before subtracting because the sizes are unsigned: with 3 shown, 5 played songs
    // start at index 2, and 2 played songs at 0.
    const std::size_t first = played > historyShown ? played - historyShown : 0;
    rows.reserve(played - first + 1 + queue.upNext().size() + ahead.size());
    // The row keeps the index in the whole history, not its place among those shown.
    for (std::size_t i = first; i < played; ++i)
        rows.push_back({UpNextPart::History, queue.history()[i].song, int(i)});
    if (playing)
        rows.push_back({UpNextPart::Playing, playing, -1});
    for (std::size_t i = 0; i < queue.upNext().size(); ++i)
        rows.push_back({UpNextPart::Queued, queue.upNext()[i], int(i)});
    for (const auto& [song, index] : ahead)
        rows.push_back({UpNextPart::Ahead, song, index});
    return rows;
}

} // namespace quavera
