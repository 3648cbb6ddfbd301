#pragma once
// A smart playlist's rule list made ready to test songs: texts folded as search folds them,
// dates resolved against the moment of evaluation, "Playlist is" rules pointed at the other
// playlist's songs.

#include "app/library/SongObj.h"
#include "app/smart/SmartFields.h"
#include "app/smart/SmartRules.h"

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quavera::smart {

// A set of songs by their place in the library's song list, 64 songs a word.
using SongBits = std::vector<std::uint64_t>;
inline bool holds(const SongBits& bits, std::size_t place) {
    return place / 64 < bits.size() && ((bits[place / 64] >> (place % 64)) & 1) != 0;
}
inline void setHeld(SongBits& bits, std::size_t place, bool in) {
    const std::uint64_t bit = std::uint64_t{1} << (place % 64);
    bits[place / 64] = in ? bits[place / 64] | bit : bits[place / 64] & ~bit;
}
// Which songs a playlist holds.
using Members = SongBits;

// The songs' values in the form rules compare them, each field read once for all the rules of
// an evaluation and kept side by side: texts folded, numbers in a column. A real library's
// playlists test one field against hundreds of names, and name hundreds of playlists that each
// test every song.
class SongColumns {
public:
    // A text field's values: each different folded text kept once, songs pointing at theirs.
    // A rule then tests each text once, however many songs share it.
    struct TextColumn {
        std::vector<std::uint32_t> ids; // by place in the song list
        std::vector<std::string> texts; // by id
        // The id of a text, its own when none has it yet.
        std::uint32_t idFor(std::string folded);
        std::optional<std::uint32_t> find(std::string_view folded) const;

    private:
        std::size_t slotOf(std::string_view folded) const;
        void grow();
        // Open addressing, id + 1 in a slot, 0 free; no allocation per text.
        std::vector<std::uint32_t> slots_;
    };

    explicit SongColumns(const SongList& songs) : songs_(songs) {}
    const std::string& text(std::uint32_t field, std::size_t index) {
        const TextColumn& column = texts(field);
        return column.texts[column.ids[index]];
    }
    // missing for a value the song does not have (a date never set).
    static constexpr std::int64_t missing = INT64_MIN;
    std::int64_t number(std::uint32_t field, std::size_t index) { return numbers(field)[index]; }
    // A whole column.
    const TextColumn& texts(std::uint32_t field);
    const std::vector<std::int64_t>& numbers(std::uint32_t field);
    // The song at index changed: its values read again in every column made.
    void update(std::size_t index);
    std::size_t size() const { return songs_.size(); }
    // The place of the song with this Track ID; nothing for one the list does not hold.
    std::optional<std::size_t> placeOfTrack(std::int64_t trackID);
    // The songs a rule that names no playlist selects, kept by what the rule says: playlists
    // share rules ("Media Kind is Music"), and each is tested once.
    const SongBits* ruleBits(const std::string& rule) const {
        const auto found = ruleBits_.find(rule);
        return found == ruleBits_.end() ? nullptr : &found->second;
    }
    const SongBits& keepRuleBits(std::string rule, SongBits bits) {
        return ruleBits_.insert_or_assign(std::move(rule), std::move(bits)).first->second;
    }

private:
    const SongList& songs_;
    // Deques: a column handed out stays where it is while others are made.
    std::deque<std::pair<std::uint32_t, TextColumn>> texts_;
    std::deque<std::pair<std::uint32_t, std::vector<std::int64_t>>> numbers_;
    std::unordered_map<std::string, SongBits> ruleBits_;
    std::unordered_map<std::int64_t, std::size_t> placeOfTrack_; // made when first asked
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
    // All songs the rules select. A rule at a time over all of them: one tight loop over a
    // column, not a walk of the rule tree per song.
    SongBits select(SongColumns& columns) const;

    // Whether a rule (not a group) can be tested on songs: a known field the song record
    // keeps, an action that fits it.
    static bool understood(const Rule& rule);

    // The song at index may have moved in or out of the playlists the rules name: the rules
    // that join several of them take it again from each.
    void rejoin(std::size_t index);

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
        std::shared_ptr<Members> unionOfMembers; // members points into it when set
        std::vector<const Members*> joined;      // the members it is the union of
        Conjunction conjunction = Conjunction::All;
        std::vector<Node> children;
        bool group = false;
        // Any of children, text rules on field: each different text tested against all of
        // them at once.
        bool anyText = false;
    };

    static std::optional<Node> compileList(const RuleList& list, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static void joinPlaylistRules(Node& anyOf);
    static void joinTextRules(Node& anyOf);
    static bool textFits(const Node& node, const std::string& value);
    static void rejoin(Node& node, std::size_t index);
    static std::optional<Node> compileRule(const Rule& rule, std::int64_t nowUnix,
                                           const MembersOf& membersOf, int depth);
    static bool test(const Node& node, std::size_t index, SongColumns& columns);
    static SongBits bitsOf(const Node& node, SongColumns& columns);
    static SongBits plainBitsOf(const Node& node, SongColumns& columns);
    static std::string signature(const Node& node);
    static bool testPlain(const Node& node, std::size_t index, SongColumns& columns);

    Node root_;
};

} // namespace quavera::smart
