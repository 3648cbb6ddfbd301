#include "app/smart/LiveSmartPlaylists.h"

#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartEvaluator.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quavera::smart {
namespace {

// The rule fields a song value changes; nothing for a key no rule reads it from.
std::optional<std::vector<std::uint32_t>> fieldsOfKey(std::string_view key) {
    static const std::pair<std::string_view, std::uint32_t> keys[] = {
        {"rating", field::rating},
        {"name", field::name},
        {"artist", field::artist},
        {"album", field::album},
        {"time", field::time},
        {"size", field::size},
        {"Play Count", field::plays},
        {"Play Date UTC", field::lastPlayed},
        {"Date Added", field::dateAdded},
        {"Genre", field::genre},
        {"Year", field::year},
        {"Track Number", field::trackNumber},
        {"Disc Number", field::discNumber},
        {"Composer", field::composer},
        {"Album Artist", field::albumArtist},
        {"Kind", field::kind},
        {"Bit Rate", field::bitRate},
        {"Sample Rate", field::sampleRate},
        {"Comments", field::comments},
    };
    if (key == "fpath" || key == "i") {
        return std::vector<std::uint32_t>{};
    }
    for (const auto& [name, f] : keys) {
        if (key == name) {
            return std::vector<std::uint32_t>{f};
        }
    }
    return std::nullopt;
}

// The field a limit orders by; none for a random draw.
std::uint32_t orderField(const SmartInfo& info) {
    switch (info.selectedBy) {
    case selectedBy::highestRating:
    case selectedBy::lowestRating:
        return field::rating;
    case selectedBy::mostOftenPlayed:
        return field::plays;
    case selectedBy::recentlyPlayed:
        return field::lastPlayed;
    case selectedBy::recentlyAdded:
        return field::dateAdded;
    case selectedBy::name:
        return field::name;
    case selectedBy::album:
        return field::album;
    case selectedBy::artist:
        return field::artist;
    case selectedBy::genre:
        return field::genre;
    default:
        return field::group;
    }
}

void ruleFields(const RuleList& list, std::vector<std::uint32_t>& fields,
                std::vector<std::uint64_t>& named) {
    for (const Rule& rule : list.rules) {
        for (const RuleList& nested : rule.group) {
            ruleFields(nested, fields, named);
        }
        if (rule.field == field::playlist) {
            named.push_back(rule.from.value);
        } else if (!rule.isGroup()) {
            fields.push_back(rule.field);
        }
    }
}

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

bool LiveSmartPlaylists::affected(const std::vector<PlayList>& lists, std::size_t row,
                                  std::vector<std::uint8_t>& memo) const {
    if (!fields_) {
        return true;
    }
    if (memo[row] != 0) {
        return memo[row] == 1; // a cycle asks no further
    }
    memo[row] = 3;
    const PlayListProperties& p = lists[row].properties();
    std::vector<std::uint32_t> fields;
    std::vector<std::uint64_t> named;
    if (p.smart) {
        const auto rules = p.smartInfo && p.smartCriteria
                               ? readSmartRules(*p.smartInfo, *p.smartCriteria)
                               : std::nullopt;
        if (rules) {
            ruleFields(rules->criteria, fields, named);
            fields.push_back(rules->info.limitEnabled ? orderField(rules->info) : field::group);
            if (rules->info.matchOnlyChecked) {
                fields.push_back(field::checked);
            }
        }
    } else if (p.folder && p.persistentID) {
        named.push_back(p.persistentID); // its playlists, found below by their parent
    }
    bool yes = std::any_of(fields.begin(), fields.end(),
                           [&](std::uint32_t f) { return fields_->contains(f); });
    for (std::size_t i = 0; i < lists.size() && !yes; ++i) {
        const PlayListProperties& other = lists[i].properties();
        const bool isNamed =
            std::find(named.begin(), named.end(), other.persistentID) != named.end();
        const bool inFolder =
            p.folder && p.persistentID && other.parentPersistentID == p.persistentID;
        if ((isNamed && i != row) || inFolder) {
            yes = affected(lists, i, memo);
        }
    }
    memo[row] = yes ? 1 : 2;
    return yes;
}

LiveSmartPlaylists::Changes LiveSmartPlaylists::changes(const Library& library,
                                                        std::int64_t nowUnix) {
    const SongList& songs = library.fullArray();
    const std::vector<PlayList>& lists = library.playLists();
    SmartEvaluator evaluator(songs, lists, nowUnix);
    // After edits of a few fields, only the playlists that select by them are evaluated; the
    // others hold what the last refresh gave them, current still.
    if (!fields_) {
        understood_.clear();
        followsTime_ = false;
    }
    std::vector<std::uint8_t> memo(lists.size(), 0);
    std::vector<char> evaluated(lists.size(), 0);
    // A playlist whose live updating is off is named by others as what it holds.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        evaluated[i] = affected(lists, i, memo) &&
                       !(lists[i].properties().smart && !liveUpdating(lists[i].properties()));
    }
    evaluator.keepAsHeld([&](std::size_t i) { return !evaluated[i]; });
    // Every playlist is evaluated before any changes, so that a "Playlist is" rule sees the
    // others as the same moment has them.
    Changes changed;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const PlayListProperties& p = lists[i].properties();
        if (!p.smart || !liveUpdating(p) || !evaluated[i]) {
            continue;
        }
        understood_.erase(p.persistentID);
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
    fields_.emplace();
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
    const auto fields = fieldsOfKey(key);
    if (!fields) {
        changeAll();
        return;
    }
    if (fields_) {
        fields_->insert(fields->begin(), fields->end());
    }
    stale_();
}

void LiveSmartPlaylists::songsPlayed() {
    if (fields_) {
        fields_->insert({field::plays, field::lastPlayed, field::skips, field::lastSkipped});
    }
    stale_();
}

void LiveSmartPlaylists::songsAdded(const SongList& songs) {
    if (next_) {
        next_->songsAdded(songs);
    }
    changeAll();
}

void LiveSmartPlaylists::songRemoved(const SongObj& song) {
    if (next_) {
        next_->songRemoved(song);
    }
    changeAll();
}

void LiveSmartPlaylists::playlistAdded(const PlayList& playlist, const SongList& library) {
    if (next_) {
        next_->playlistAdded(playlist, library);
    }
    changeAll();
}

void LiveSmartPlaylists::playlistRenamed(const PlayList& playlist) {
    if (next_) {
        next_->playlistRenamed(playlist);
    }
}

void LiveSmartPlaylists::playlistRulesChanged(const PlayList& playlist) {
    if (next_) {
        next_->playlistRulesChanged(playlist);
    }
    changeAll();
}

void LiveSmartPlaylists::playlistItemsChanged(const PlayList& playlist, const SongList& library) {
    if (next_) {
        next_->playlistItemsChanged(playlist, library);
    }
    changeAll();
}

void LiveSmartPlaylists::playlistDeleted(const PlayList& playlist) {
    if (next_) {
        next_->playlistDeleted(playlist);
    }
    changeAll();
}

} // namespace quavera::smart
