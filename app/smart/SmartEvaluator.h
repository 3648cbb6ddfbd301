#pragma once
// Every smart playlist of a library evaluated at one moment: the songs its rules select from
// the library's songs as they are now, or, when its rules are not understood, the snapshot the
// file holds, marked so.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"
#include "app/smart/RuleMatcher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quavera::smart {

struct SmartOutcome {
    // False: a field or action unknown here, a damaged blob, or a "Playlist is" rule that
    // leads back to the playlist; songs then holds the snapshot.
    bool understood = false;
    std::vector<std::size_t> songs; // places in the library's song list
};

class SmartEvaluator {
public:
    // The songs and playlists must outlive the evaluator and stay unchanged while it is used.
    SmartEvaluator(const SongList& songs, const std::vector<PlayList>& playLists,
                   std::int64_t nowUnix);

    // The smart playlist at index in the playlists given.
    const SmartOutcome& outcome(std::size_t playlist);

    // Smart playlists for which held answers true are not evaluated: "Playlist is" rules take
    // the items they hold, already current.
    void keepAsHeld(std::function<bool(std::size_t)> held) { held_ = std::move(held); }

private:
    enum class State : std::uint8_t { Waiting, Working, Done };

    const Members* membersOf(std::uint64_t persistentID);
    const Members& members(std::size_t playlist);
    void evaluate(std::size_t playlist);
    std::vector<std::size_t> snapshot(const PlayList& list);

    const SongList& songs_;
    const std::vector<PlayList>& playLists_;
    std::int64_t now_;
    SongColumns columns_;
    std::function<bool(std::size_t)> held_;
    // Made at the first snapshot asked for: an evaluation of rules alone needs none.
    std::unordered_map<std::int64_t, std::size_t> songByTrackID_;
    std::unordered_map<std::uint64_t, std::size_t> playlistByID_;
    std::vector<State> states_;
    std::vector<SmartOutcome> outcomes_;
    std::vector<Members> members_;
    std::vector<char> membersMade_;
    // The playlists being evaluated, innermost last: a rule that leads to one of them closes a
    // cycle, and every playlist on it is refused.
    std::vector<std::size_t> working_;
    std::vector<char> onCycle_;
};

} // namespace quavera::smart
