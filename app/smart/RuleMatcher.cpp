/*
 * Turns a smart playlist's rule list into a tree of nodes and finds the songs that satisfy it.
 * Compiling checks the rules, folds their texts, resolves their operands against one fixed moment,
 * and gives up on the whole list when a rule cannot be tested. The tree then runs in two ways that
 * have to agree: select() takes one rule at a time over all songs as a bit set, and matches()
 * walks the tree for one song. Both read songs through SongColumns, which builds a field's column
 * when first asked. After a song changes, update() has to run before it is tested again.
 */
#include "app/smart/RuleMatcher.h"

#include "app/library/TextMatch.h"
#include "app/smart/RulePrinter.h"
#include "app/smart/SongValues.h"

#include <QDateTime>
#include <algorithm>

namespace quavera::smart {
namespace {

// The action's string flag has to agree with the field's kind, so a text comparison on a number
// field is refused before its operator is looked at. compareText, compareNumber and plainBitsOf
// send an operator they do not name to their default branch, so one newly accepted here needs its
// own case there.
bool fits(ValueKind kind, std::uint32_t op, bool text) {
    if (text != (kind == ValueKind::Text)) {
        return false;
    }
    switch (kind) {
    case ValueKind::Text:
        return op == action::is || op == action::contains || op == action::startsWith ||
               op == action::endsWith;
    case ValueKind::Number:
    case ValueKind::Rating:
        return op == action::is || op == action::greaterThan || op == action::lessThan ||
               op == action::inRange;
    case ValueKind::Date:
        return op == action::is || op == action::greaterThan || op == action::lessThan ||
               op == action::inRange || op == action::inTheLast;
    case ValueKind::Boolean:
    case ValueKind::Playlist:
        return op == action::is;
    case ValueKind::MediaKind:
        return op == action::is || op == action::bitAnd;
    }
    return false;
}

// Dates the rules name are a wall-clock time of the Mac that made them, written as if it were
// UTC; songs' dates are true UTC. The wall-clock time is read in this computer's zone.
std::int64_t wallClockToUnix(std::int64_t macSeconds) {
    // Subtracting macEpochOffset gives Unix seconds, and reading them as UTC gives back the clock
    // time as it was written.
    const auto wall = QDateTime::fromSecsSinceEpoch(macSeconds - macEpochOffset, Qt::UTC);
    // The same clock reading is now taken as local time: 12:00 in the rule becomes 10:00 UTC on a
    // computer two hours ahead of UTC.
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toSecsSinceEpoch();
}

// An operand is a value plus a count of units. With date -2 and units 86400 the offset is -172800
// seconds, so a value of "now" gives the moment two days before nowUnix.
std::int64_t resolved(const Operand& o, ValueKind kind, std::int64_t nowUnix) {
    const auto offset = o.date * static_cast<std::int64_t>(o.units);
    if (kind != ValueKind::Date) {
        return static_cast<std::int64_t>(o.value) + offset;
    }
    // "now" is a marker and not a date, so it has to be caught before the value is used in
    // arithmetic.
    if (o.value == Operand::now) {
        return nowUnix + offset;
    }
    // The offset is added before the zone is applied, so it moves the clock reading: a day added
    // across a change to summer time keeps the time of day.
    return wallClockToUnix(static_cast<std::int64_t>(o.value) + offset);
}

bool compareText(std::uint32_t op, const std::string& value, const std::string& wanted) {
    switch (op) {
    case action::is:
        return value == wanted;
    case action::contains:
        return value.find(wanted) != std::string::npos;
    case action::startsWith:
        return value.starts_with(wanted);
    default: // endsWith
        return value.ends_with(wanted);
    }
}

// The operands are already resolved, so for inTheLast from is the start of the period, and there
// is no upper end. plainBitsOf repeats these comparisons for whole columns; a change here has to
// be made there too, or matches() and select() will disagree.
bool compareNumber(std::uint32_t op, ValueKind kind, std::int64_t v, std::int64_t from,
                   std::int64_t to) {
    switch (op) {
    case action::is:
        // A date "is" a day: the whole day from the moment named.
        return kind == ValueKind::Date ? v >= from && v < from + 86400 : v == from;
    case action::greaterThan:
        return v > from;
    case action::lessThan:
        return v < from;
    case action::inRange:
        // The ends may come in either order: 80 to 40 accepts the same values as 40 to 80, both
        // ends included.
        return v >= std::min(from, to) && v <= std::max(from, to);
    case action::inTheLast:
        return v >= from;
    default: // bitAnd
        return (v & from) != 0;
    }
}

} // namespace

// Linear probing that stops at the slot holding this text or at the first free one, where it would
// go. The mask stands in for a remainder because the slot count is a power of two, and the loop
// ends because idFor keeps at least half the slots free. There have to be slots before this is
// called.
std::size_t SongColumns::TextColumn::slotOf(std::string_view folded) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(folded)&mask;
    while (slots_[slot] != 0 && texts[slots_[slot] - 1] != folded) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// The slot count goes 64, 128, 256 and so on. Ids are places in texts and do not change; only
// their slots are worked out again for the new mask.
void SongColumns::TextColumn::grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
    for (std::size_t id = 0; id < texts.size(); ++id) {
        slots_[slotOf(texts[id])] = static_cast<std::uint32_t>(id + 1);
    }
}

std::uint32_t SongColumns::TextColumn::idFor(std::string folded) {
    // Growing moves the slots, so it comes before the search for one. With 64 slots, the table
    // grows on the first call made when it already holds 32 texts.
    if ((texts.size() + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::size_t slot = slotOf(folded);
    if (slots_[slot] == 0) {
        texts.push_back(std::move(folded));
        // After the push the size is the new text's id + 1, which is just what a slot stores.
        slots_[slot] = static_cast<std::uint32_t>(texts.size());
    }
    return slots_[slot] - 1;
}

std::optional<std::uint32_t> SongColumns::TextColumn::find(std::string_view folded) const {
    // A column without texts has no slots yet, and slotOf cannot probe an empty table.
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::uint32_t id = slots_[slotOf(folded)];
    return id == 0 ? std::nullopt : std::optional(id - 1);
}

const SongColumns::TextColumn& SongColumns::texts(std::uint32_t field) {
    for (auto& [f, column] : texts_) {
        if (f == field) {
            return column;
        }
    }
    // Songs that share a text (an album's artist) share its fold: each different text is
    // folded once. Open addressing on the texts as the songs hold them.
    const std::size_t count = songs_.size();
    // A power of two at least twice the number of songs, so this table never fills and needs no
    // growing: 100 songs get 256 slots.
    std::size_t slots = 64;
    while (slots < 2 * count) {
        slots *= 2;
    }
    std::vector<std::uint32_t> rawSlot(slots, 0); // 1 + place in raws
    // Views of the songs' own texts, so the songs must not change while the column is being built.
    std::vector<std::string_view> raws;
    std::vector<std::uint32_t> rawIds;
    TextColumn column;
    column.ids.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The field has to be a text field the song record keeps; understood() lets no other into
        // a text rule.
        const std::string_view raw = *songText(songs_[i]->properties(), field);
        std::size_t slot = std::hash<std::string_view>{}(raw) & (slots - 1);
        while (rawSlot[slot] != 0 && raws[rawSlot[slot] - 1] != raw) {
            slot = (slot + 1) & (slots - 1);
        }
        if (rawSlot[slot] == 0) {
            raws.push_back(raw);
            // Texts that differ as written can fold to the same text. idFor then returns the same
            // id for them, so rawIds may hold an id more than once.
            rawIds.push_back(column.idFor(searchFoldOf(raw)));
            rawSlot[slot] = static_cast<std::uint32_t>(raws.size());
        }
        column.ids[i] = rawIds[rawSlot[slot] - 1];
    }
    texts_.emplace_back(field, std::move(column));
    return texts_.back().second;
}

const std::vector<std::int64_t>& SongColumns::numbers(std::uint32_t field) {
    for (auto& [f, column] : numbers_) {
        if (f == field) {
            return column;
        }
    }
    std::vector<std::int64_t> column(songs_.size());
    for (std::size_t i = 0; i < songs_.size(); ++i) {
        column[i] = songNumber(songs_[i]->properties(), field).value_or(missing);
    }
    numbers_.emplace_back(field, std::move(column));
    return numbers_.back().second;
}

std::optional<std::size_t> SongColumns::placeOfTrack(std::int64_t trackID) {
    if (placeOfTrack_.empty()) {
        placeOfTrack_.reserve(songs_.size());
        for (std::size_t i = 0; i < songs_.size(); ++i) {
            // When two songs have the same Track ID, emplace keeps the place of the first.
            placeOfTrack_.emplace(songs_[i]->properties().trackID.intValue(), i);
        }
    }
    const auto found = placeOfTrack_.find(trackID);
    return found == placeOfTrack_.end() ? std::nullopt : std::optional(found->second);
}

// Columns not made yet need nothing, as they will read the new values when built. A replaced text
// stays in its column even if no song points at it any more, which keeps the other songs' ids
// valid.
void SongColumns::update(std::size_t index) {
    const SongProperties& p = songs_[index]->properties();
    for (auto& [field, column] : texts_) {
        column.ids[index] = column.idFor(searchFoldOf(*songText(p, field)));
    }
    for (auto& [field, column] : numbers_) {
        column[index] = songNumber(p, field).value_or(missing);
    }
    // A kept result may have tested a value that just changed, so all are dropped and worked out
    // again when next asked for.
    ruleBits_.clear();
}

// An action flag other than string and negated would change the rule in a way the tests here do
// not follow, so such a rule is refused.
bool RuleMatcher::understood(const Rule& rule) {
    const FieldInfo* info = fieldInfo(rule.field);
    return info && songKeeps(rule.field) &&
           fits(info->kind, action::operatorOf(rule.action), action::isString(rule.action)) &&
           (rule.action & action::flagMask & ~(action::stringFlag | action::negatedFlag)) == 0;
}

// nowUnix goes into the nodes here, so "in the last 2 weeks" keeps counting from this moment until
// the list is compiled again.
std::optional<RuleMatcher> RuleMatcher::compile(const RuleList& rules, std::int64_t nowUnix,
                                                const MembersOf& membersOf) {
    auto root = compileList(rules, nowUnix, membersOf, 0);
    if (!root) {
        return std::nullopt;
    }
    RuleMatcher matcher;
    matcher.root_ = std::move(*root);
    return matcher;
}

std::optional<RuleMatcher::Node> RuleMatcher::compileList(const RuleList& list,
                                                          std::int64_t nowUnix,
                                                          const MembersOf& membersOf, int depth) {
    Node node;
    node.group = true;
    if (list.conjunction != Conjunction::All && list.conjunction != Conjunction::Any) {
        return std::nullopt;
    }
    node.conjunction = list.conjunction;
    for (const Rule& rule : list.rules) {
        auto child = compileRule(rule, nowUnix, membersOf, depth);
        // Leaving out a refused rule would select other songs than the list describes, so the
        // refusal passes up to compile().
        if (!child) {
            return std::nullopt;
        }
        node.children.push_back(std::move(*child));
    }
    // Both joins rely on "or": under All, a union of playlists would accept a song held by just
    // one of them.
    if (node.conjunction == Conjunction::Any) {
        joinPlaylistRules(node);
        joinTextRules(node);
    }
    return node;
}

// "Any of: Playlist is A, Playlist is B, ..." (real libraries name hundreds) becomes one rule
// on the songs of all of them, so that each song is looked up once.
void RuleMatcher::joinPlaylistRules(Node& anyOf) {
    // Negated rules stay apart: "not A or not B" selects songs missing from either playlist, which
    // the union of A and B cannot express.
    const auto isPlaylistRule = [](const Node& n) {
        return !n.group && n.kind == ValueKind::Playlist && !n.negated;
    };
    if (std::count_if(anyOf.children.begin(), anyOf.children.end(), isPlaylistRule) < 2) {
        return;
    }
    auto joined = std::make_shared<Members>();
    std::vector<const Members*> sources;
    for (const Node& child : anyOf.children) {
        if (!isPlaylistRule(child)) {
            continue;
        }
        const Members& members = *child.members;
        sources.push_back(&members);
        // The sets may differ in length; the union takes the longest, and words past a shorter
        // set's end count as empty.
        joined->resize(std::max(joined->size(), members.size()), 0);
        for (std::size_t i = 0; i < members.size(); ++i) {
            (*joined)[i] |= members[i];
        }
    }
    Node one = *std::find_if(anyOf.children.begin(), anyOf.children.end(), isPlaylistRule);
    // The plain pointer stays good after the shared_ptr is moved, since the set itself does not
    // move. Copies of the node share the one set.
    one.members = joined.get();
    one.unionOfMembers = std::move(joined);
    one.joined = std::move(sources);
    std::erase_if(anyOf.children, isPlaylistRule);
    anyOf.children.push_back(std::move(one));
}

// "Any of: Artist is A, Artist contains B, ..." becomes one rule on the artist, so that each
// different artist is tested once against all of them.
void RuleMatcher::joinTextRules(Node& anyOf) {
    std::vector<Node> others;
    std::vector<Node> joined;
    for (Node& child : anyOf.children) {
        if (child.group || child.kind != ValueKind::Text) {
            others.push_back(std::move(child));
            continue;
        }
        const auto same = std::find_if(joined.begin(), joined.end(),
                                       [&](const Node& j) { return j.field == child.field; });
        if (same == joined.end()) {
            Node one;
            one.field = child.field;
            one.kind = ValueKind::Text;
            one.anyText = true;
            one.children.push_back(std::move(child));
            joined.push_back(std::move(one));
        } else {
            same->children.push_back(std::move(child));
        }
    }
    for (Node& one : joined) {
        // A field with a single rule gets that rule back unwrapped, so plainBitsOf can still look
        // up an exact "is" directly.
        others.push_back(one.children.size() == 1 ? std::move(one.children.front())
                                                  : std::move(one));
    }
    anyOf.children = std::move(others);
}

void RuleMatcher::rejoin(std::size_t index) {
    rejoin(root_, index);
}

// The named playlists' own bits for this song have to be up to date before this runs, since the
// union is read back from them.
void RuleMatcher::rejoin(Node& node, std::size_t index) {
    for (Node& child : node.children) {
        rejoin(child, index);
    }
    if (!node.unionOfMembers || index / 64 >= node.unionOfMembers->size()) {
        return;
    }
    // A song that has left A still belongs to the union if B holds it, so the sources are asked
    // again instead of the bit being cleared.
    const bool in = std::any_of(node.joined.begin(), node.joined.end(),
                                [&](const Members* members) { return holds(*members, index); });
    setHeld(*node.unionOfMembers, index, in);
}

bool RuleMatcher::textFits(const Node& node, const std::string& value) {
    if (node.anyText) {
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](const Node& child) { return textFits(child, value); });
    }
    // Comparing with != applies the negation: "is not A" tested on B gives false != true, which is
    // true.
    return compareText(node.op, value, node.text) != node.negated;
}

std::optional<RuleMatcher::Node> RuleMatcher::compileRule(const Rule& rule, std::int64_t nowUnix,
                                                          const MembersOf& membersOf, int depth) {
    if (rule.isGroup()) {
        if (rule.group.empty()) {
            return std::nullopt;
        }
        return compileList(rule.group.front(), nowUnix, membersOf, depth + 1);
    }
    if (!understood(rule)) {
        return std::nullopt;
    }
    Node node;
    node.field = rule.field;
    node.op = action::operatorOf(rule.action);
    node.negated = action::isNegated(rule.action);
    node.kind = fieldInfo(rule.field)->kind;
    if (node.kind == ValueKind::Text) {
        // Folded the same way as the columns' texts, so that a plain byte comparison is enough
        // later.
        node.text = searchFoldOf(utf8(rule.text));
    } else if (node.kind == ValueKind::Playlist) {
        // The node keeps the pointer it is given, so the set has to outlive the matcher. An empty
        // set is accepted; null refuses the whole list.
        node.members = membersOf(rule.from.value);
        if (!node.members) {
            return std::nullopt;
        }
    } else {
        node.from = resolved(rule.from, node.kind, nowUnix);
        node.to = resolved(rule.to, node.kind, nowUnix);
    }
    return node;
}

bool RuleMatcher::matches(std::size_t index, SongColumns& columns) const {
    return test(root_, index, columns);
}

bool RuleMatcher::test(const Node& node, std::size_t index, SongColumns& columns) {
    if (!node.group) {
        return testPlain(node, index, columns) != node.negated;
    }
    const bool all = node.conjunction == Conjunction::All;
    for (const Node& child : node.children) {
        // Under All the first false child settles the group, under Any the first true one. A group
        // without children is therefore true for All and false for Any, as in bitsOf.
        if (test(child, index, columns) != all) {
            return !all;
        }
    }
    return all;
}

SongBits RuleMatcher::select(SongColumns& columns) const {
    return bitsOf(root_, columns);
}

namespace {

// The bits of the songs for which keep(place) is true.
template <class Keep> SongBits bitsWhere(std::size_t count, Keep keep) {
    SongBits bits((count + 63) / 64, 0);
    for (std::size_t w = 0; w < bits.size(); ++w) {
        const std::size_t first = w * 64;
        const std::size_t end = std::min(count, first + 64);
        std::uint64_t word = 0;
        for (std::size_t i = first; i < end; ++i) {
            word |= static_cast<std::uint64_t>(keep(i) ? 1 : 0) << (i - first);
        }
        bits[w] = word;
    }
    return bits;
}

bool none(const SongBits& bits) {
    return std::all_of(bits.begin(), bits.end(), [](std::uint64_t w) { return w == 0; });
}

} // namespace

SongBits RuleMatcher::bitsOf(const Node& node, SongColumns& columns) {
    if (!node.group) {
        // Playlist rules are not kept: their members can change without update() being called, and
        // signature() leaves the members out, so different playlists would share one key.
        if (node.kind == ValueKind::Playlist) {
            return plainBitsOf(node, columns);
        }
        std::string rule = signature(node);
        if (const SongBits* known = columns.ruleBits(rule)) {
            return *known;
        }
        return columns.keepRuleBits(std::move(rule), plainBitsOf(node, columns));
    }
    const std::size_t count = columns.size();
    const bool all = node.conjunction == Conjunction::All;
    SongBits bits((count + 63) / 64, all ? ~std::uint64_t{0} : 0);
    // Bits past the last song have to be 0 or none() would see songs that do not exist. For 70
    // songs the second word keeps 6 bits, 63. A multiple of 64 fills its last word and needs no
    // mask.
    if (all && count % 64 != 0) {
        bits.back() = (std::uint64_t{1} << (count % 64)) - 1;
    }
    for (const Node& child : node.children) {
        // Once an All group has no song left, no child can bring one back, so the rest are not
        // worked out.
        if (all && none(bits)) {
            break;
        }
        const SongBits childBits = bitsOf(child, columns);
        for (std::size_t w = 0; w < bits.size(); ++w) {
            bits[w] = all ? bits[w] & childBits[w] : bits[w] | childBits[w];
        }
    }
    return bits;
}

// What the rule tests and against what: equal for rules that select the same songs.
std::string RuleMatcher::signature(const Node& node) {
    std::string s;
    const auto add = [&s](const auto& value) {
        s.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(node.field);
    add(node.op);
    add(node.negated);
    add(node.anyText);
    add(node.from);
    add(node.to);
    // The length goes before the text so that the end of one text cannot be read as the start of
    // what follows. The operands are the resolved ones, so the same period counted from another
    // moment gets a different key.
    add(node.text.size());
    s += node.text;
    for (const Node& child : node.children) {
        s += signature(child);
    }
    return s;
}

SongBits RuleMatcher::plainBitsOf(const Node& node, SongColumns& columns) {
    const std::size_t count = columns.size();
    const bool keepMatching = !node.negated;
    switch (node.kind) {
    case ValueKind::Text: {
        const SongColumns::TextColumn& column = columns.texts(node.field);
        const std::vector<std::uint32_t>& ids = column.ids;
        // Each different text tested once.
        std::vector<char> verdict(column.texts.size());
        // An exact text has at most one id in the column, so one lookup replaces a comparison with
        // each text. If it is absent, "is" selects no song and "is not" selects them all.
        if (node.op == action::is && !node.anyText) {
            const auto found = column.find(node.text);
            std::fill(verdict.begin(), verdict.end(), keepMatching ? 0 : 1);
            if (found) {
                verdict[*found] = keepMatching ? 1 : 0;
            }
        } else {
            for (std::size_t id = 0; id < verdict.size(); ++id) {
                verdict[id] = textFits(node, column.texts[id]) ? 1 : 0;
            }
        }
        return bitsWhere(count, [&](std::size_t i) { return verdict[ids[i]] != 0; });
    }
    case ValueKind::Playlist: {
        const Members& members = *node.members;
        SongBits bits((count + 63) / 64, 0);
        // The member set may be shorter than the song list; songs past its end count as not held.
        std::copy_n(members.begin(), std::min(members.size(), bits.size()), bits.begin());
        if (node.negated) {
            for (std::uint64_t& word : bits) {
                word = ~word;
            }
            // Inverting also sets the bits past the last song, which have to be cleared again.
            if (count % 64 != 0) {
                bits.back() &= (std::uint64_t{1} << (count % 64)) - 1;
            }
        }
        return bits;
    }
    case ValueKind::Boolean: {
        const std::vector<std::int64_t>& column = columns.numbers(node.field);
        const bool wanted = node.from != 0;
        return bitsWhere(
            count, [&](std::size_t i) { return ((column[i] != 0) == wanted) == keepMatching; });
    }
    default:
        break;
    }
    const std::vector<std::int64_t>& column = columns.numbers(node.field);
    const std::int64_t from = node.from;
    const std::int64_t to = node.to;
    constexpr std::int64_t missing = SongColumns::missing;
    // A date the song does not have (never played) matches no comparison.
    const auto where = [&](auto compare) {
        return bitsWhere(count, [&](std::size_t i) {
            const std::int64_t v = column[i];
            return (v != missing && compare(v)) == keepMatching;
        });
    };
    switch (node.op) {
    case action::is:
        if (node.kind == ValueKind::Date) {
            return where([&](std::int64_t v) { return v >= from && v < from + 86400; });
        }
        return where([&](std::int64_t v) { return v == from; });
    case action::greaterThan:
        return where([&](std::int64_t v) { return v > from; });
    case action::lessThan:
        return where([&](std::int64_t v) { return v < from; });
    case action::inRange: {
        const std::int64_t low = std::min(from, to);
        const std::int64_t high = std::max(from, to);
        return where([&](std::int64_t v) { return v >= low && v <= high; });
    }
    case action::inTheLast:
        return where([&](std::int64_t v) { return v >= from; });
    default: // bitAnd
        return where([&](std::int64_t v) { return (v & from) != 0; });
    }
}

// The rule without its negation.
bool RuleMatcher::testPlain(const Node& node, std::size_t index, SongColumns& columns) {
    switch (node.kind) {
    case ValueKind::Text:
        // textFits takes a rule's negation in; here it is the caller's.
        return textFits(node, columns.text(node.field, index)) != node.negated;
    case ValueKind::Playlist:
        return holds(*node.members, index);
    case ValueKind::Boolean:
        return (columns.number(node.field, index) != 0) == (node.from != 0);
    default:
        break;
    }
    // A date the song does not have (never played) matches no comparison.
    const std::int64_t value = columns.number(node.field, index);
    // The check comes first because missing is the smallest 64-bit number: without it, a song
    // never played would count as played before any date.
    return value != SongColumns::missing &&
           compareNumber(node.op, node.kind, value, node.from, node.to);
}

} // namespace quavera::smart
