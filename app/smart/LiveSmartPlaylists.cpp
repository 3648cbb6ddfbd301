/*
 * Works out which songs each live smart playlist should hold and reports those that differ from
 * its entries. Edits reach the listener methods, which note the changed fields and songs or, for
 * wider changes, drop the field set, and then call stale_. The next changes() call retests just
 * the edited songs while a field set is held, and otherwise rebuilds the columns, the evaluator
 * and the per-playlist tables. The two paths share that cached state, which is indexed by song
 * place and playlist row, so anything that shifts either must force a rebuild.
 */
#include "app/smart/LiveSmartPlaylists.h"

#include "app/smart/SmartBlobs.h"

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
    // Known keys that no rule reads give an empty list, which is not the same as nullopt: the edit
    // then marks no field, while an unknown key makes songValueEdited() rebuild everything.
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
        // No listener here marks this field as changed, so an edit does not count as touching the
        // order of a random draw.
        return field::group;
    }
}

// Walks nested groups depth first. A group adds what its inner rules read and no field of its own;
// a rule naming a playlist adds that playlist's ID to named instead of a field.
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

// True as soon as one operand at any depth is the "now" marker, since such a rule can change its
// answer with no edit at all.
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
    // Info that is absent or cannot be read counts as not live, so such a playlist keeps its
    // songs.
    const auto info = p.smartInfo ? readSmartInfo(*p.smartInfo) : std::nullopt;
    return info && info->liveUpdating;
}

// The song fields the rules of a smart playlist read themselves (not through the playlists
// they name): its rules, the order of its limit, its checked songs.
std::vector<std::uint32_t> fieldsRead(const PlayListProperties& p) {
    std::vector<std::uint32_t> fields;
    std::vector<std::uint64_t> named;
    // All three parts are needed to read the rules; without them, or when they cannot be read, the
    // list stays empty and no edited field matches this playlist.
    const auto rules = p.smart && p.smartInfo && p.smartCriteria
                           ? readSmartRules(*p.smartInfo, *p.smartCriteria)
                           : std::nullopt;
    if (rules) {
        ruleFields(rules->criteria, fields, named);
        if (rules->info.limitEnabled) {
            // A change in the ordering field can alter which songs fit under the limit even when
            // no rule tests that field. With a limit by most often played, a new play count
            // matters though the rules may only read the genre.
            fields.push_back(orderField(rules->info));
        }
        if (rules->info.matchOnlyChecked) {
            fields.push_back(field::checked);
        }
    }
    return fields;
}

} // namespace

LiveSmartPlaylists::Changes LiveSmartPlaylists::changes(const Library& library,
                                                        std::int64_t nowUnix) {
    const SongList& songs = library.fullArray();
    const std::vector<PlayList>& lists = library.playLists();
    Changes changed;
    // Turns the evaluator's song places into track IDs and records the playlist only if the result
    // differs from its entries, order included, so an unchanged playlist causes no write.
    const auto change = [&](std::size_t i) {
        const PlayListProperties& p = lists[i].properties();
        TrackItems items;
        items.reserve(evaluator_->outcome(i).songs.size());
        for (std::size_t song : evaluator_->outcome(i).songs) {
            items.push_back({songs[song]->properties().trackID});
        }
        if (items != p.entries) {
            changed.emplace_back(static_cast<int>(i), std::move(items));
        }
    };
    // The short path needs a held field set, an evaluator from an earlier call and an unchanged
    // song count, because columns are addressed by place in the song list. The first call has no
    // field set and so takes the full path.
    if (fields_ && evaluator_ && columns_->size() == songs.size()) {
        // Only the songs edited are tested again, and only by the playlists that read what
        // changed, or that name a playlist they moved in or out of.
        std::vector<std::size_t> places;
        for (const SongObj* song : editedSongs_) {
            // Edited songs are found by address, without reading through the stored pointer; one
            // that is not in the library is passed over. Its column values are refreshed before
            // retest() compares them.
            const auto at = std::find_if(songs.begin(), songs.end(),
                                         [&](const SongRef& s) { return s.get() == song; });
            if (at != songs.end()) {
                places.push_back(static_cast<std::size_t>(at - songs.begin()));
                columns_->update(places.back());
            }
        }
        editedSongs_.clear();
        // One field in common is enough: if the edits touched rating and genre, a playlist reading
        // genre and year is affected.
        const auto readsChanged = [&](std::size_t i) {
            return std::any_of(fieldsRead_[i].begin(), fieldsRead_[i].end(),
                               [&](std::uint32_t f) { return fields_->contains(f); });
        };
        for (const std::size_t i : evaluator_->retest(places, readsChanged)) {
            // Retested playlists may include ones that are not live; those keep their entries.
            if (live_[i]) {
                change(i);
            }
        }
        // An empty set, not an absent one: nothing has changed since this refresh, so the next
        // edit can take the short path. understood_, refused_ and followsTime_ stay as they were,
        // because rule changes go through the full path.
        fields_.emplace();
        return changed;
    }
    editedSongs_.clear();
    columns_ = std::make_unique<SongColumns>(songs);
    evaluator_ = std::make_unique<SmartEvaluator>(*columns_, songs, lists, nowUnix);
    understood_.clear();
    refused_.clear();
    followsTime_ = false;
    // Both tables are indexed by playlist row and sized before the loop fills them.
    live_.assign(lists.size(), 0);
    fieldsRead_.assign(lists.size(), {});
    for (std::size_t i = 0; i < lists.size(); ++i) {
        live_[i] = lists[i].properties().smart && liveUpdating(lists[i].properties());
        fieldsRead_[i] = fieldsRead(lists[i].properties());
    }
    // A playlist whose live updating is off is named by others as what it holds.
    evaluator_->keepAsHeld([live = live_, lists = &lists](std::size_t i) {
        return (*lists)[i].properties().smart && !live[i];
    });
    // Every playlist is evaluated before any changes, so that a "Playlist is" rule sees the
    // others as the same moment has them.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // A playlist that is not live enters neither set, so understood() and refused() are both
        // false for it.
        if (!live_[i]) {
            continue;
        }
        const PlayListProperties& p = lists[i].properties();
        if (!evaluator_->outcome(i).understood) {
            refused_.insert(p.persistentID);
            continue;
        }
        understood_.insert(p.persistentID);
        const auto criteria = readSmartCriteria(*p.smartCriteria);
        // One evaluated playlist that counts from now is enough to set this for the whole library;
        // refused ones never get here.
        followsTime_ = followsTime_ || (criteria && countsFromNow(*criteria));
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (live_[i] && evaluator_->outcome(i).understood) {
            change(i);
        }
    }
    fields_.emplace();
    return changed;
}

// Kept apart from changes(), which only reads the library. The rows are positions in the playlist
// list as it was then, so the list must not be reordered in between.
void LiveSmartPlaylists::apply(Library& library, Changes changes) {
    for (auto& [row, items] : changes) {
        library.setSmartPlaylistItems(row, std::move(items));
    }
}

bool LiveSmartPlaylists::refresh(Library& library, std::int64_t nowUnix) {
    Changes found = changes(library, nowUnix);
    // Taken before the changes are moved away.
    const bool any = !found.empty();
    apply(library, std::move(found));
    return any;
}

// The edit is passed on first, then noted. When no field set is held a full rebuild is already
// due, so there is nothing to add to.
void LiveSmartPlaylists::songValueEdited(const SongObj& song, std::string_view key) {
    LibraryListenerRelay::songValueEdited(song, key);
    const auto fields = fieldsOfKey(key);
    if (!fields) {
        changeAll();
        return;
    }
    if (fields_) {
        fields_->insert(fields->begin(), fields->end());
    }
    editedSongs_.push_back(&song);
    stale_();
}

// Unlike the overrides, this passes nothing on to the next listener. It marks skip fields too,
// which no key in fieldsOfKey() leads to.
void LiveSmartPlaylists::songPlayed(const SongObj& song) {
    if (fields_) {
        fields_->insert({field::plays, field::lastPlayed, field::skips, field::lastSkipped});
    }
    editedSongs_.push_back(&song);
    stale_();
}

// New songs have no column values yet, so the columns must be rebuilt.
void LiveSmartPlaylists::songsAdded(const SongList& songs) {
    LibraryListenerRelay::songsAdded(songs);
    changeAll();
}

// Removal shifts the places of later songs. The full path also clears editedSongs_ without looking
// at it, so a pointer to the removed song is not followed.
void LiveSmartPlaylists::songRemoved(const SongObj& song) {
    LibraryListenerRelay::songRemoved(song);
    changeAll();
}

void LiveSmartPlaylists::playlistAdded(const PlayList& playlist, const SongList& library) {
    LibraryListenerRelay::playlistAdded(playlist, library);
    changeAll();
}

// live_ and fieldsRead_ were derived from the old rules and must be worked out again.
void LiveSmartPlaylists::playlistRulesChanged(const PlayList& playlist) {
    LibraryListenerRelay::playlistRulesChanged(playlist);
    changeAll();
}

// Other playlists may name this one in a rule, so their songs can change with its items.
void LiveSmartPlaylists::playlistItemsChanged(const PlayList& playlist, const SongList& library) {
    LibraryListenerRelay::playlistItemsChanged(playlist, library);
    changeAll();
}

// Later playlists move up a row, which would leave the tables pointing at the wrong ones.
void LiveSmartPlaylists::playlistDeleted(const PlayList& playlist) {
    LibraryListenerRelay::playlistDeleted(playlist);
    changeAll();
}

} // namespace quavera::smart
