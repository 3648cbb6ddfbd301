/*
 * Works out which songs each smart playlist holds, evaluating a playlist the first time it is
 * asked for and keeping the result. Compiling a playlist's rules may ask membersOf for another
 * playlist, which goes through members and outcome back into evaluate, so playlists are evaluated
 * in the order they depend on each other. The states and the working_ stack reveal a cycle on that
 * path. Afterwards retest updates the kept results in place: it walks the same dependencies and
 * passes on the songs that moved, instead of evaluating everything again.
 */
#include "app/smart/SmartEvaluator.h"

#include "app/smart/SmartBlobs.h"
#include "app/smart/SmartLimit.h"

#include <algorithm>
#include <bit>

namespace quavera::smart {

SmartEvaluator::SmartEvaluator(const SongList& songs, const std::vector<PlayList>& playLists,
                               std::int64_t nowUnix)
    : SmartEvaluator(std::make_unique<SongColumns>(songs), nullptr, songs, playLists, nowUnix) {}

SmartEvaluator::SmartEvaluator(SongColumns& columns, const SongList& songs,
                               const std::vector<PlayList>& playLists, std::int64_t nowUnix)
    : SmartEvaluator(nullptr, &columns, songs, playLists, nowUnix) {}

// Both public constructors end here, with either own or kept set. columns_ is bound through
// ownColumns_, so ownColumns_ must stay declared before it in the class. The vectors get their
// full size here and are not resized while evaluating, which lets references into them survive the
// recursion.
SmartEvaluator::SmartEvaluator(std::unique_ptr<SongColumns> own, SongColumns* kept,
                               const SongList& songs, const std::vector<PlayList>& playLists,
                               std::int64_t nowUnix)
    : songs_(songs), playLists_(playLists), now_(nowUnix), ownColumns_(std::move(own)),
      columns_(kept ? *kept : *ownColumns_), states_(playLists.size()), outcomes_(playLists.size()),
      rules_(playLists.size()), matchers_(playLists.size()), chosen_(playLists.size()),
      members_(playLists.size()), membersMade_(playLists.size(), 0), onCycle_(playLists.size(), 0) {
    for (std::size_t i = 0; i < playLists.size(); ++i) {
        // A playlist with ID 0 cannot be named by a rule; of two with the same ID, the first is
        // kept.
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
    std::vector<std::size_t> places;
    for (const TrackItem& item : list.properties().entries) {
        // Items whose track is not among the songs are dropped; the rest keep the playlist's
        // order.
        if (const auto place = columns_.placeOfTrack(item.intValue())) {
            places.push_back(*place);
        }
    }
    return places;
}

void SmartEvaluator::evaluate(std::size_t playlist) {
    const PlayListProperties& p = playLists_[playlist].properties();
    // This must happen before compiling, whose callback may lead back to this playlist: membersOf
    // recognises the cycle by the Working state and by the place in working_.
    states_[playlist] = State::Working;
    working_.push_back(playlist);
    SmartOutcome& out = outcomes_[playlist];
    auto rules = p.smartInfo && p.smartCriteria ? readSmartRules(*p.smartInfo, *p.smartCriteria)
                                                : std::nullopt;
    std::optional<RuleMatcher> matcher;
    if (rules) {
        matcher = RuleMatcher::compile(rules->criteria, now_,
                                       [this](std::uint64_t id) { return membersOf(id); });
    }
    working_.pop_back();
    // Without a matcher nothing is stored in rules_ or matchers_, and retestOne takes the empty
    // matcher as the sign that this playlist has no rules to test.
    if (!matcher || onCycle_[playlist]) {
        out = {false, snapshot(playLists_[playlist])};
        states_[playlist] = State::Done;
        return;
    }
    const std::size_t count = songs_.size();
    SongBits chosen = rules->info.rulesEnabled ? matcher->select(columns_)
                                               : SongBits((count + 63) / 64, ~std::uint64_t{0});
    // Clears the bits past the last song: with 70 songs there are 2 words, and the second keeps
    // its low 6 bits. A multiple of 64 is left out because its mask would be 0 and wipe a full
    // word, and with no songs there is no last word.
    if (count % 64 != 0) {
        chosen.back() &= (std::uint64_t{1} << (count % 64)) - 1;
    }
    std::vector<std::size_t> places;
    for (std::size_t w = 0; w < chosen.size(); ++w) {
        // Each round drops the lowest set bit of a copy, so places come out ascending: bit 5 of
        // word 1 is song 69. Clearing a bit in chosen does not disturb the loop.
        for (std::uint64_t word = chosen[w]; word != 0; word &= word - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
            if (rules->info.matchOnlyChecked && columns_.number(field::checked, i) == 0) {
                // The bit goes as well as the place, because chosen is kept as the set before the
                // limit, and retestOne compares against it.
                chosen[w] &= ~(std::uint64_t{1} << (i % 64));
            } else {
                places.push_back(i);
            }
        }
    }
    // Only a limit's random draw keeps to the snapshot.
    const auto held =
        rules->info.limitEnabled ? snapshot(playLists_[playlist]) : std::vector<std::size_t>{};
    out = {true, applyLimit(std::move(places), rules->info, columns_, held, p.persistentID)};
    rules_[playlist] = std::move(rules);
    matchers_[playlist] = std::move(matcher);
    chosen_[playlist] = std::move(chosen);
    states_[playlist] = State::Done;
}

std::vector<std::size_t> SmartEvaluator::namedBy(std::size_t playlist) const {
    std::vector<std::size_t> named;
    const PlayListProperties& p = playLists_[playlist].properties();
    if (p.folder) {
        for (std::size_t i = 0; i < playLists_.size(); ++i) {
            // Without the test for 0, a folder with no ID would claim every playlist whose parent
            // ID is 0.
            if (p.persistentID != 0 &&
                playLists_[i].properties().parentPersistentID == p.persistentID) {
                named.push_back(i);
            }
        }
        return named;
    }
    if (!rules_[playlist]) {
        return named;
    }
    // Walks nested groups with a stack of its own. A playlist named by two rules is listed twice,
    // which does no harm: retestOne runs once for each playlist and removes duplicate songs.
    std::vector<const RuleList*> lists{&rules_[playlist]->criteria};
    while (!lists.empty()) {
        const RuleList* list = lists.back();
        lists.pop_back();
        for (const Rule& rule : list->rules) {
            for (const RuleList& nested : rule.group) {
                lists.push_back(&nested);
            }
            if (rule.field == field::playlist) {
                if (const auto found = playlistByID_.find(rule.from.value);
                    found != playlistByID_.end()) {
                    named.push_back(found->second);
                }
            }
        }
    }
    return named;
}

std::vector<std::size_t>
SmartEvaluator::retest(const std::vector<std::size_t>& places,
                       const std::function<bool(std::size_t)>& readsChanged) {
    retested_.assign(playLists_.size(), 0);
    moved_.assign(playLists_.size(), {});
    reordered_.assign(playLists_.size(), 0);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < playLists_.size(); ++i) {
        // The index order does not matter, since retestOne first handles the playlists this one
        // depends on and returns at once for those already done.
        retestOne(i, places, readsChanged);
        if (matchers_[i] && (!moved_[i].empty() || reordered_[i])) {
            changed.push_back(i);
        }
    }
    return changed;
}

void SmartEvaluator::setMember(std::size_t playlist, std::size_t song, bool in) {
    if (membersMade_[playlist]) {
        setHeld(members_[playlist], song, in);
    }
    // Recorded even when no member set was made. The list says only that the song moved, not which
    // way; those who depend on this playlist test it again.
    moved_[playlist].push_back(song);
}

void SmartEvaluator::retestOne(std::size_t playlist, const std::vector<std::size_t>& places,
                               const std::function<bool(std::size_t)>& readsChanged) {
    if (retested_[playlist]) {
        return;
    }
    retested_[playlist] = 1; // a cycle was refused at the evaluation: it asks no further
    const std::vector<std::size_t> named = namedBy(playlist);
    for (const std::size_t other : named) {
        retestOne(other, places, readsChanged);
    }
    std::vector<std::size_t> again;
    const bool ownFields = matchers_[playlist] && readsChanged(playlist);
    if (ownFields) {
        again = places;
    }
    for (const std::size_t other : named) {
        again.insert(again.end(), moved_[other].begin(), moved_[other].end());
    }
    // A song may come from places and from several playlists: places 3 and 9 with moved songs 9
    // and 4 become 3, 4, 9, each tested once.
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    if (again.empty() && !ownFields) {
        return;
    }
    if (!matchers_[playlist]) {
        // A folder holds what the playlists in it hold.
        if (!playLists_[playlist].properties().folder || !membersMade_[playlist]) {
            return;
        }
        for (const std::size_t song : again) {
            // A song that left one playlist stays in the folder while another one in it still
            // holds the song, so all of them are asked.
            const bool in = std::any_of(named.begin(), named.end(), [&](std::size_t child) {
                return membersMade_[child] && holds(members_[child], song);
            });
            if (holds(members_[playlist], song) != in) {
                setMember(playlist, song, in);
            }
        }
        return;
    }
    RuleMatcher& matcher = *matchers_[playlist];
    const SmartInfo& info = rules_[playlist]->info;
    SongBits& chosen = chosen_[playlist];
    std::vector<std::size_t>& songs = outcomes_[playlist].songs;
    bool chosenMoved = false;
    for (const std::size_t song : again) {
        // Called for each song before the test below, which may skip matches for an unchecked song
        // or when the rules are off.
        matcher.rejoin(song);
        const bool in = (!info.matchOnlyChecked || columns_.number(field::checked, song) != 0) &&
                        (!info.rulesEnabled || matcher.matches(song, columns_));
        const std::uint64_t bit = std::uint64_t{1} << (song % 64);
        // An unchanged answer ends the work for this song. Otherwise the flip below is right in
        // both directions; song 69 is bit 5 of word 1.
        if (((chosen[song / 64] & bit) != 0) == in) {
            continue;
        }
        chosen[song / 64] ^= bit;
        chosenMoved = true;
        if (!info.limitEnabled) {
            // Without a limit the songs are in ascending order, so the search finds either where
            // to insert the song or the song itself.
            const auto at = std::lower_bound(songs.begin(), songs.end(), song);
            if (in) {
                songs.insert(at, song);
            } else {
                songs.erase(at);
            }
            setMember(playlist, song, in);
        }
    }
    // A limit is drawn again when what it draws from, or the order it draws in, moved.
    if (!info.limitEnabled || (!chosenMoved && !ownFields)) {
        return;
    }
    // Built in ascending order from the chosen bits, as evaluate does, so that applyLimit starts
    // from the same input as in a new evaluation.
    std::vector<std::size_t> from;
    for (std::size_t w = 0; w < chosen.size(); ++w) {
        for (std::uint64_t word = chosen[w]; word != 0; word &= word - 1) {
            from.push_back(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
        }
    }
    std::vector<std::size_t> drawn =
        applyLimit(std::move(from), info, columns_, snapshot(playLists_[playlist]),
                   playLists_[playlist].properties().persistentID);
    // 1 was held, 2 came in, 3 stays.
    std::vector<char> was(songs_.size(), 0);
    for (const std::size_t song : songs) {
        was[song] = 1;
    }
    // With 2 and 5 held and 5 and 8 drawn, song 2 keeps 1 and goes out, 8 gets 2 and comes in, and
    // 5 gets 3 and is not reported as moved.
    for (const std::size_t song : drawn) {
        was[song] = was[song] == 1 ? 3 : 2;
    }
    for (std::size_t song = 0; song < was.size(); ++song) {
        if (was[song] == 1 || was[song] == 2) {
            setMember(playlist, song, was[song] == 2);
        }
    }
    // Must be compared before the move. It catches a draw with the same songs in another order,
    // which moves no song but still changes the outcome.
    reordered_[playlist] = drawn != songs;
    songs = std::move(drawn);
}

const Members* SmartEvaluator::membersOf(std::uint64_t persistentID) {
    static const Members none;
    const auto found = playlistByID_.find(persistentID);
    if (found == playlistByID_.end()) {
        // An unknown ID gives an empty set, which is an answer; null is kept for a cycle.
        return &none;
    }
    const std::size_t target = found->second;
    if (states_[target] == State::Working) {
        const auto from = std::find(working_.begin(), working_.end(), target);
        // Marks everything from the target to the innermost playlist. With A, B and C being worked
        // on and C naming B, B and C are marked; A is not, but its own question about B gets null
        // below.
        for (auto it = from; it != working_.end(); ++it) {
            onCycle_[*it] = 1;
        }
        return nullptr;
    }
    const Members& made = members(target);
    // Asked only after members has run, because building the set is what may find the cycle.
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
    made.assign((songs_.size() + 63) / 64, 0);
    // A refused playlist gives its snapshot here, since that is what its outcome then holds.
    if (p.smart && !(held_ && held_(playlist))) {
        for (std::size_t i : outcome(playlist).songs) {
            setHeld(made, i, true);
        }
    } else if (p.folder) {
        // Folders join the stack too, so a playlist naming the folder it lies in is found as a
        // cycle.
        states_[playlist] = State::Working;
        working_.push_back(playlist);
        for (std::size_t child = 0; child < playLists_.size(); ++child) {
            if (playLists_[child].properties().parentPersistentID == p.persistentID &&
                p.persistentID != 0) {
                if (const Members* inner = membersOf(playLists_[child].properties().persistentID)) {
                    for (std::size_t w = 0; w < std::min(inner->size(), made.size()); ++w) {
                        made[w] |= (*inner)[w];
                    }
                }
            }
        }
        working_.pop_back();
        states_[playlist] = State::Done;
    } else {
        for (std::size_t i : snapshot(playLists_[playlist])) {
            setHeld(made, i, true);
        }
    }
    // Set once the set is complete; until then the Working state, not this flag, stops a question
    // that leads back here.
    membersMade_[playlist] = 1;
    return made;
}

} // namespace quavera::smart
