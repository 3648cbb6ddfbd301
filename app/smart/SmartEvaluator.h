#pragma once
// Every smart playlist of a library evaluated at one moment: the songs its rules select from
// the library's songs as they are now, or, when its rules are not understood, the snapshot the
// file holds, marked so.

#include "app/library/PlayList.h"
#include "app/library/SongObj.h"
#include "app/smart/RuleMatcher.h"
#include "app/smart/SmartRules.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // With the songs' values kept by the caller between evaluations, current for songs.
    SmartEvaluator(SongColumns& columns, const SongList& songs,
                   const std::vector<PlayList>& playLists, std::int64_t nowUnix);

    // The smart playlist at index in the playlists given.
    const SmartOutcome& outcome(std::size_t playlist);

    // Smart playlists for which held answers true are not evaluated: "Playlist is" rules take
    // the items they hold, already current.
    void keepAsHeld(std::function<bool(std::size_t)> held) { held_ = std::move(held); }

    // After every playlist's outcome was asked for: the songs at places changed, their values
    // already read again into the columns. Each playlist for which readsChanged is true tests
    // them again; a playlist naming another (or a folder holding it) tests again the songs
    // that moved in or out of it; a limit is drawn again where its chosen songs changed. The
    // outcomes become what a new evaluation would give; the playlists whose outcome changed
    // come back. The playlists' rules and the song list must be as they were.
    std::vector<std::size_t> retest(const std::vector<std::size_t>& places,
                                    const std::function<bool(std::size_t)>& readsChanged);

private:
    SmartEvaluator(std::unique_ptr<SongColumns> own, SongColumns* kept, const SongList& songs,
                   const std::vector<PlayList>& playLists, std::int64_t nowUnix);

    enum class State : std::uint8_t { Waiting, Working, Done };

    const Members* membersOf(std::uint64_t persistentID);
    const Members& members(std::size_t playlist);
    void evaluate(std::size_t playlist);
    std::vector<std::size_t> snapshot(const PlayList& list);
    // The playlists named by the rules of the smart playlist at index, or held in the folder.
    std::vector<std::size_t> namedBy(std::size_t playlist) const;
    void retestOne(std::size_t playlist, const std::vector<std::size_t>& places,
                   const std::function<bool(std::size_t)>& readsChanged);
    void setMember(std::size_t playlist, std::size_t song, bool in);

    const SongList& songs_;
    const std::vector<PlayList>& playLists_;
    std::int64_t now_;
    std::unique_ptr<SongColumns> ownColumns_;
    SongColumns& columns_;
    std::function<bool(std::size_t)> held_;
    std::unordered_map<std::uint64_t, std::size_t> playlistByID_;
    std::vector<State> states_;
    std::vector<SmartOutcome> outcomes_;
    // Of each smart playlist evaluated: its rules, made ready, and the songs they chose before
    // any limit.
    std::vector<std::optional<SmartRules>> rules_;
    std::vector<std::optional<RuleMatcher>> matchers_;
    std::vector<SongBits> chosen_;
    // At a retest: whether each playlist was retested, and the songs that moved in or out.
    std::vector<char> retested_;
    std::vector<std::vector<std::size_t>> moved_;
    std::vector<char> reordered_; // a limit's songs in another order
    std::vector<Members> members_;
    std::vector<char> membersMade_;
    // The playlists being evaluated, innermost last: a rule that leads to one of them closes a
    // cycle, and every playlist on it is refused.
    std::vector<std::size_t> working_;
    std::vector<char> onCycle_;
};

} // namespace quavera::smart
