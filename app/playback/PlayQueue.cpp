/*
 * Edits Up Next and the history of played songs. The player takes songs from the front of Up Next
 * and adds heard ones to the end of the history, from where it can take them back. Edits by row go
 * through validRows first. An edit that changed something ends in told(), after the lists have
 * their final state, so the listener can read them; restore() fills them silently.
 */
#include "app/playback/PlayQueue.h"

#include <algorithm>

namespace quavera {

namespace {

// Valid rows, each once, ascending.
std::vector<int> validRows(std::vector<int> rows, std::size_t size) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [size](int row) { return row < 0 || std::size_t(row) >= size; }),
               rows.end());
    // Sorted first, because unique drops equal neighbours only; move's binary search and remove's
    // backward walk need the ascending order too.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

SongList PlayQueue::historySongs() const {
    SongList songs;
    songs.reserve(history_.size());
    for (const PlayedSong& played : history_)
        songs.push_back(played.song);
    return songs;
}

void PlayQueue::told() {
    if (changed_)
        changed_();
}

void PlayQueue::playNext(const SongList& songs) {
    if (songs.empty())
        return;
    upNext_.insert(upNext_.begin(), songs.begin(), songs.end());
    told();
}

void PlayQueue::playLater(const SongList& songs) {
    if (songs.empty())
        return;
    upNext_.insert(upNext_.end(), songs.begin(), songs.end());
    told();
}

void PlayQueue::move(std::vector<int> rows, int before) {
    rows = validRows(std::move(rows), upNext_.size());
    if (rows.empty())
        return;
    before = std::clamp(before, 0, int(upNext_.size()));
    SongList moved, kept;
    // Counts the kept songs above `before`. Rows 0 and 2 of A B C D moved before row 3: A and C
    // are lifted out, B alone lies above, so they go in at 1 and give B A C D.
    int insertAt = 0;
    for (int row = 0; row < int(upNext_.size()); ++row) {
        if (std::binary_search(rows.begin(), rows.end(), row)) {
            moved.push_back(upNext_[std::size_t(row)]);
            continue;
        }
        if (row < before)
            ++insertAt;
        kept.push_back(upNext_[std::size_t(row)]);
    }
    kept.insert(kept.begin() + insertAt, moved.begin(), moved.end());
    // Dropped where they already were: no change to tell.
    if (kept == upNext_)
        return;
    upNext_ = std::move(kept);
    told();
}

void PlayQueue::remove(std::vector<int> rows) {
    rows = validRows(std::move(rows), upNext_.size());
    if (rows.empty())
        return;
    // From the last row up, so that an erase does not shift the rows still to go.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        upNext_.erase(upNext_.begin() + *row);
    told();
}

void PlayQueue::clear() {
    if (upNext_.empty())
        return;
    upNext_.clear();
    told();
}

void PlayQueue::forget(const SongList& songs) {
    const auto gone = [&songs](const SongRef& song) {
        return std::find(songs.begin(), songs.end(), song) != songs.end();
    };
    const std::size_t before = upNext_.size() + history_.size();
    upNext_.erase(std::remove_if(upNext_.begin(), upNext_.end(), gone), upNext_.end());
    history_.erase(std::remove_if(history_.begin(), history_.end(),
                                  [&gone](const PlayedSong& played) { return gone(played.song); }),
                   history_.end());
    // The sizes tell whether something went; a song lined up twice loses both places.
    if (upNext_.size() + history_.size() != before)
        told();
}

std::optional<SongRef> PlayQueue::takeFirst() {
    if (upNext_.empty())
        return std::nullopt;
    // Copied before the erase destroys it.
    SongRef first = upNext_.front();
    upNext_.erase(upNext_.begin());
    told();
    return first;
}

void PlayQueue::putFirst(const SongRef& song) {
    upNext_.insert(upNext_.begin(), song);
    told();
}

void PlayQueue::remember(const SongRef& song, int32_t listIndex) {
    if (!song)
        return;
    history_.push_back({song, listIndex});
    // The oldest go. Counted from the end, this also cuts down a longer history that restore()
    // brought in.
    if (history_.size() > historyLimit)
        history_.erase(history_.begin(), history_.end() - long(historyLimit));
    told();
}

std::optional<PlayedSong> PlayQueue::takeLastPlayed() {
    if (history_.empty())
        return std::nullopt;
    PlayedSong last = history_.back();
    history_.pop_back();
    told();
    return last;
}

void PlayQueue::restore(SongList upNext, std::vector<PlayedSong> history) {
    upNext_ = std::move(upNext);
    history_ = std::move(history);
}

} // namespace quavera
