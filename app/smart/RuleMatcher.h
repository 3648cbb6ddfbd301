#pragma once
// A smart playlist's rule list made ready to test songs: texts folded as search folds them,
// dates resolved against the moment of evaluation, "Playlist is" rules pointed at the other
// playlist's songs.

#include "app/library/SongObj.h"
#include "app/smart/SmartFields.h"
#include "app/smart/SmartRules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quavera::smart {

// Which songs (by their place in the library's song list) a playlist holds.
using Members = std::vector<char>;

// The members of the playlist with a persistent ID: an empty list for one the library does
// not hold; null when it cannot be given (it leads back to the playlist asking).
using MembersOf = std::function<const Members*(std::uint64_t persistentID)>;

class RuleMatcher {
public:
    // Nothing when a field, an action or a value is not understood, or a "Playlist is" rule
    // is refused: the caller keeps the playlist as it was.
    static std::optional<RuleMatcher> compile(const RuleList& rules, std::int64_t nowUnix,
                                              const MembersOf& membersOf);

    // song is the record at index in the library's song list.
    bool matches(const SongProperties& song, std::size_t index) const;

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
        Conjunction conjunction = Conjunction::All;
        std::vector<Node> children;
        bool group = false;
    };

    static std::optional<Node> compileList(const RuleList& list, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static std::optional<Node> compileRule(const Rule& rule, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static bool test(const Node& node, const SongProperties& song, std::size_t index);
    static bool testPlain(const Node& node, const SongProperties& song, std::size_t index);

    Node root_;
};

} // namespace quavera::smart
