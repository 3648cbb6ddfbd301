#include "app/smart/RuleMatcher.h"

#include "app/library/TextMatch.h"
#include "app/smart/RulePrinter.h"
#include "app/smart/SongValues.h"

#include <QDateTime>
#include <algorithm>

namespace quavera::smart {
namespace {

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
    const auto wall = QDateTime::fromSecsSinceEpoch(macSeconds - macEpochOffset, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toSecsSinceEpoch();
}

std::int64_t resolved(const Operand& o, ValueKind kind, std::int64_t nowUnix) {
    const auto offset = o.date * static_cast<std::int64_t>(o.units);
    if (kind != ValueKind::Date) {
        return static_cast<std::int64_t>(o.value) + offset;
    }
    if (o.value == Operand::now) {
        return nowUnix + offset;
    }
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
        return v >= std::min(from, to) && v <= std::max(from, to);
    case action::inTheLast:
        return v >= from;
    default: // bitAnd
        return (v & from) != 0;
    }
}

} // namespace

const std::string& SongColumns::text(std::uint32_t field, std::size_t index) {
    for (auto& [f, column] : texts_) {
        if (f == field) {
            return column[index];
        }
    }
    std::vector<std::string> column(songs_.size());
    for (std::size_t i = 0; i < songs_.size(); ++i) {
        column[i] = searchFoldOf(*songText(songs_[i]->properties(), field));
    }
    texts_.emplace_back(field, std::move(column));
    return texts_.back().second[index];
}

std::int64_t SongColumns::number(std::uint32_t field, std::size_t index) {
    for (auto& [f, column] : numbers_) {
        if (f == field) {
            return column[index];
        }
    }
    std::vector<std::int64_t> column(songs_.size());
    for (std::size_t i = 0; i < songs_.size(); ++i) {
        column[i] = songNumber(songs_[i]->properties(), field).value_or(missing);
    }
    numbers_.emplace_back(field, std::move(column));
    return numbers_.back().second[index];
}

bool RuleMatcher::understood(const Rule& rule) {
    const FieldInfo* info = fieldInfo(rule.field);
    return info && songKeeps(rule.field) &&
           fits(info->kind, action::operatorOf(rule.action), action::isString(rule.action)) &&
           (rule.action & action::flagMask & ~(action::stringFlag | action::negatedFlag)) == 0;
}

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
        if (!child) {
            return std::nullopt;
        }
        node.children.push_back(std::move(*child));
    }
    if (node.conjunction == Conjunction::Any) {
        joinPlaylistRules(node);
    }
    return node;
}

// "Any of: Playlist is A, Playlist is B, ..." (real libraries name hundreds) becomes one rule
// on the songs of all of them, so that each song is looked up once.
void RuleMatcher::joinPlaylistRules(Node& anyOf) {
    const auto isPlaylistRule = [](const Node& n) {
        return !n.group && n.kind == ValueKind::Playlist && !n.negated;
    };
    if (std::count_if(anyOf.children.begin(), anyOf.children.end(), isPlaylistRule) < 2) {
        return;
    }
    auto joined = std::make_shared<Members>();
    for (const Node& child : anyOf.children) {
        if (!isPlaylistRule(child)) {
            continue;
        }
        const Members& members = *child.members;
        joined->resize(std::max(joined->size(), members.size()), 0);
        for (std::size_t i = 0; i < members.size(); ++i) {
            (*joined)[i] = (*joined)[i] || members[i];
        }
    }
    Node one = *std::find_if(anyOf.children.begin(), anyOf.children.end(), isPlaylistRule);
    one.members = joined.get();
    one.unionOfMembers = std::move(joined);
    std::erase_if(anyOf.children, isPlaylistRule);
    anyOf.children.push_back(std::move(one));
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
        node.text = searchFoldOf(utf8(rule.text));
    } else if (node.kind == ValueKind::Playlist) {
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
        if (test(child, index, columns) != all) {
            return !all;
        }
    }
    return all;
}

// The rule without its negation.
bool RuleMatcher::testPlain(const Node& node, std::size_t index, SongColumns& columns) {
    switch (node.kind) {
    case ValueKind::Text:
        return compareText(node.op, columns.text(node.field, index), node.text);
    case ValueKind::Playlist:
        return index < node.members->size() && (*node.members)[index];
    case ValueKind::Boolean:
        return (columns.number(node.field, index) != 0) == (node.from != 0);
    default:
        break;
    }
    // A date the song does not have (never played) matches no comparison.
    const std::int64_t value = columns.number(node.field, index);
    return value != SongColumns::missing &&
           compareNumber(node.op, node.kind, value, node.from, node.to);
}

} // namespace quavera::smart
