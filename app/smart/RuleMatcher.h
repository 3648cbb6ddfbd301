#pragma once
// A smart playlist's rule list made ready to test songs: texts folded as search folds them,
// dates resolved against the moment of evaluation, "Playlist is" rules pointed at the other
// playlist's songs.

#include "app/library/SongObj.h"
#include "app/smart/SmartFields.h"
#include "app/smart/SmartRules.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quavera::smart {

// Which songs (by their place in the library's song list) a playlist holds.
using Members = std::vector<char>;

// The songs' values in the form rules compare them, each field read once for all the rules of
// an evaluation and kept side by side: texts folded, numbers in a column. A real library's
// playlists test one field against hundreds of names, and name hundreds of playlists that each
// test every song.
class SongColumns {
public:
    explicit SongColumns(const SongList& songs) : songs_(songs) {}
    const std::string& text(std::uint32_t field, std::size_t index);
    // missing for a value the song does not have (a date never set).
    static constexpr std::int64_t missing = INT64_MIN;
    std::int64_t number(std::uint32_t field, std::size_t index);

private:
    const SongList& songs_;
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> texts_;
    std::vector<std::pair<std::uint32_t, std::vector<std::int64_t>>> numbers_;
};

// The members of the playlist with a persistent ID: an empty list for one the library does
// not hold; null when it cannot be given (it leads back to the playlist asking).
using MembersOf = std::function<const Members*(std::uint64_t persistentID)>;

class RuleMatcher {
public:
    // Nothing when a field, an action or a value is not understood, or a "Playlist is" rule
    // is refused: the caller keeps the playlist as it was.
    static std::optional<RuleMatcher> compile(const RuleList& rules, std::int64_t nowUnix,
                                              const MembersOf& membersOf);

    // The song at index in the library's song list, whose values columns holds.
    bool matches(std::size_t index, SongColumns& columns) const;

    // Whether a rule (not a group) can be tested on songs: a known field the song record
    // keeps, an action that fits it.
    static bool understood(const Rule& rule);

private:
    struct Node {
        std::uint32_t field = 0;
        std::uint32_t op = 0;
        bool negated = false;
        ValueKind kind = ValueKind::Number;
        std::string text; // folded
        std::int64_t from = 0;
        std::int64_t to = 0;
        const Members* members = nullptr;
        std::shared_ptr<const Members> unionOfMembers; // members points into it when set
        Conjunction conjunction = Conjunction::All;
        std::vector<Node> children;
        bool group = false;
    };

    static std::optional<Node> compileList(const RuleList& list, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static void joinPlaylistRules(Node& anyOf);
    static std::optional<Node> compileRule(const Rule& rule, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static bool test(const Node& node, std::size_t index, SongColumns& columns);
    static bool testPlain(const Node& node, std::size_t index, SongColumns& columns);

    Node root_;
};

} // namespace quavera::smart
