#include "app/smart/SmartEvaluator.h"

#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartLimit.h"

#include <algorithm>
#include <bit>

namespace quavera::smart {

SmartEvaluator::SmartEvaluator(const SongList& songs, const std::vector<PlayList>& playLists,
                               std::int64_t nowUnix)
    : songs_(songs), playLists_(playLists), now_(nowUnix), columns_(songs),
      states_(playLists.size()), outcomes_(playLists.size()), members_(playLists.size()),
      membersMade_(playLists.size(), 0), onCycle_(playLists.size(), 0) {
    for (std::size_t i = 0; i < playLists.size(); ++i) {
        if (const auto id = playLists[i].properties().persistentID) {
            playlistByID_.emplace(id, i);
        }
    }
}

const SmartOutcome& SmartEvaluator::outcome(std::size_t playlist) {
    if (states_[playlist] == State::Waiting) {
        evaluate(playlist);
    }
    return outcomes_[playlist];
}

std::vector<std::size_t> SmartEvaluator::snapshot(const PlayList& list) {
    if (songByTrackID_.empty()) {
        for (std::size_t i = 0; i < songs_.size(); ++i) {
            songByTrackID_.emplace(songs_[i]->properties().trackID.intValue(), i);
        }
    }
    std::vector<std::size_t> places;
    for (const TrackItem& item : list.properties().entries) {
        if (const auto found = songByTrackID_.find(item.intValue());
            found != songByTrackID_.end()) {
            places.push_back(found->second);
        }
    }
    return places;
}

void SmartEvaluator::evaluate(std::size_t playlist) {
    const PlayListProperties& p = playLists_[playlist].properties();
    states_[playlist] = State::Working;
    working_.push_back(playlist);
    SmartOutcome& out = outcomes_[playlist];
    const auto rules = p.smartInfo && p.smartCriteria
                           ? readSmartRules(*p.smartInfo, *p.smartCriteria)
                           : std::nullopt;
    std::optional<RuleMatcher> matcher;
    if (rules) {
        matcher = RuleMatcher::compile(rules->criteria, now_,
                                       [this](std::uint64_t id) { return membersOf(id); });
    }
    working_.pop_back();
    if (!matcher || onCycle_[playlist]) {
        out = {false, snapshot(playLists_[playlist])};
        states_[playlist] = State::Done;
        return;
    }
    SongBits bits = rules->info.rulesEnabled
                        ? matcher->select(columns_)
                        : SongBits((songs_.size() + 63) / 64, ~std::uint64_t{0});
    std::vector<std::size_t> chosen;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
            if (i < songs_.size() &&
                (!rules->info.matchOnlyChecked || columns_.number(field::checked, i) != 0)) {
                chosen.push_back(i);
            }
        }
    }
    // Only a limit's random draw keeps to the snapshot.
    const auto held =
        rules->info.limitEnabled ? snapshot(playLists_[playlist]) : std::vector<std::size_t>{};
    out = {true, applyLimit(std::move(chosen), rules->info, columns_, held, p.persistentID)};
    states_[playlist] = State::Done;
}

const Members* SmartEvaluator::membersOf(std::uint64_t persistentID) {
    static const Members none;
    const auto found = playlistByID_.find(persistentID);
    if (found == playlistByID_.end()) {
        return &none;
    }
    const std::size_t target = found->second;
    if (states_[target] == State::Working) {
        const auto from = std::find(working_.begin(), working_.end(), target);
        for (auto it = from; it != working_.end(); ++it) {
            onCycle_[*it] = 1;
        }
        return nullptr;
    }
    const Members& made = members(target);
    return onCycle_[target] ? nullptr : &made;
}

// A smart playlist holds what it selects; a folder what the playlists in it hold; any other
// playlist its items.
const Members& SmartEvaluator::members(std::size_t playlist) {
    Members& made = members_[playlist];
    if (membersMade_[playlist]) {
        return made;
    }
    const PlayListProperties& p = playLists_[playlist].properties();
    made.assign(songs_.size(), 0);
    if (p.smart && !(held_ && held_(playlist))) {
        for (std::size_t i : outcome(playlist).songs) {
            made[i] = 1;
        }
    } else if (p.folder) {
        states_[playlist] = State::Working;
        working_.push_back(playlist);
        for (std::size_t child = 0; child < playLists_.size(); ++child) {
            if (playLists_[child].properties().parentPersistentID == p.persistentID &&
                p.persistentID != 0) {
                if (const Members* inner = membersOf(playLists_[child].properties().persistentID)) {
                    for (std::size_t i = 0; i < inner->size(); ++i) {
                        made[i] |= (*inner)[i];
                    }
                }
            }
        }
        working_.pop_back();
        states_[playlist] = State::Done;
    } else {
        for (std::size_t i : snapshot(playLists_[playlist])) {
            made[i] = 1;
        }
    }
    membersMade_[playlist] = 1;
    return made;
}

} // namespace quavera::smart
