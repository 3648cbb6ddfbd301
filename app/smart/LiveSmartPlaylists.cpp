#include "app/smart/LiveSmartPlaylists.h"

#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartEvaluator.h"

#include <utility>
#include <vector>

namespace quavera::smart {
namespace {

bool countsFromNow(const RuleList& list) {
    for (const Rule& rule : list.rules) {
        if (rule.from.value == Operand::now || rule.to.value == Operand::now) {
            return true;
        }
        for (const RuleList& nested : rule.group) {
            if (countsFromNow(nested)) {
                return true;
            }
        }
    }
    return false;
}

// A playlist whose live updating is off keeps what it holds, as in iTunes.
bool liveUpdating(const PlayListProperties& p) {
    const auto info = p.smartInfo ? readSmartInfo(*p.smartInfo) : std::nullopt;
    return info && info->liveUpdating;
}

} // namespace

LiveSmartPlaylists::Changes LiveSmartPlaylists::changes(const Library& library,
                                                        std::int64_t nowUnix) {
    const SongList& songs = library.fullArray();
    const std::vector<PlayList>& lists = library.playLists();
    SmartEvaluator evaluator(songs, lists, nowUnix);
    // Every playlist is evaluated before any changes, so that a "Playlist is" rule sees the
    // others as the same moment has them.
    Changes changed;
    understood_.clear();
    followsTime_ = false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const PlayListProperties& p = lists[i].properties();
        if (!p.smart || !liveUpdating(p)) {
            continue;
        }
        const SmartOutcome& outcome = evaluator.outcome(i);
        if (!outcome.understood) {
            continue;
        }
        understood_.insert(p.persistentID);
        const auto criteria = readSmartCriteria(*p.smartCriteria);
        followsTime_ = followsTime_ || (criteria && countsFromNow(*criteria));
        TrackItems items;
        items.reserve(outcome.songs.size());
        for (std::size_t song : outcome.songs) {
            items.push_back({songs[song]->properties().trackID});
        }
        if (items != p.entries) {
            changed.emplace_back(static_cast<int>(i), std::move(items));
        }
    }
    return changed;
}

void LiveSmartPlaylists::apply(Library& library, Changes changes) {
    for (auto& [row, items] : changes) {
        library.setSmartPlaylistItems(row, std::move(items));
    }
}

bool LiveSmartPlaylists::refresh(Library& library, std::int64_t nowUnix) {
    Changes found = changes(library, nowUnix);
    const bool any = !found.empty();
    apply(library, std::move(found));
    return any;
}

void LiveSmartPlaylists::songValueEdited(const SongObj& song, std::string_view key) {
    if (next_) {
        next_->songValueEdited(song, key);
    }
    stale_();
}

void LiveSmartPlaylists::songRemoved(const SongObj& song) {
    if (next_) {
        next_->songRemoved(song);
    }
    stale_();
}

void LiveSmartPlaylists::playlistAdded(const PlayList& playlist, const SongList& library) {
    if (next_) {
        next_->playlistAdded(playlist, library);
    }
    stale_();
}

void LiveSmartPlaylists::playlistRenamed(const PlayList& playlist) {
    if (next_) {
        next_->playlistRenamed(playlist);
    }
}

void LiveSmartPlaylists::playlistItemsChanged(const PlayList& playlist, const SongList& library) {
    if (next_) {
        next_->playlistItemsChanged(playlist, library);
    }
    stale_();
}

void LiveSmartPlaylists::playlistDeleted(const PlayList& playlist) {
    if (next_) {
        next_->playlistDeleted(playlist);
    }
    stale_();
}

} // namespace quavera::smart
