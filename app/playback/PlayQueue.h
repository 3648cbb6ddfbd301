#pragma once
// What the user lined up and what was heard: Up Next, the songs to play before the playing
// list goes on, and the history of the songs that played, newest last. Plain data with the
// edits the windows, the desktop and the player make; every change is told to one listener,
// which keeps it.

#include "app/library/SongObj.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quavera {

// A song that played: where it stood in the playing list then, or -1 when it came from Up Next
// (or from a history kept across a restart).
struct PlayedSong {
    SongRef song;
    int32_t listIndex = -1;
};

class PlayQueue {
public:
    static constexpr std::size_t historyLimit = 200;

    const SongList& upNext() const { return upNext_; }
    const std::vector<PlayedSong>& history() const { return history_; }
    SongList historySongs() const;

    // The songs, in their order, before everything in Up Next.
    void playNext(const SongList& songs);
    // The songs, in their order, after everything in Up Next.
    void playLater(const SongList& songs);
    // The songs at these rows of Up Next are inserted before row `before` (a row counted
    // before the move; upNext().size() for the end), keeping their order.
    void move(std::vector<int> rows, int before);
    // Takes out the songs at these rows of Up Next; rows out of range are passed by.
    void remove(std::vector<int> rows);
    void clear();
    // Songs that left the library: gone from Up Next and the history.
    void forget(const SongList& songs);

    // The player's side.
    std::optional<SongRef> takeFirst();
    void putFirst(const SongRef& song);
    void remember(const SongRef& song, int32_t listIndex);
    std::optional<PlayedSong> takeLastPlayed();

    // As kept: no change is told.
    void restore(SongList upNext, std::vector<PlayedSong> history);
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    void told();

    SongList upNext_;
    std::vector<PlayedSong> history_;
    std::function<void()> changed_;
};

} // namespace quavera
