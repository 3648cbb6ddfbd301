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
    return node;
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

bool RuleMatcher::matches(const SongProperties& song, std::size_t index) const {
    return test(root_, song, index);
}

bool RuleMatcher::test(const Node& node, const SongProperties& song, std::size_t index) {
    if (!node.group) {
        return testPlain(node, song, index) != node.negated;
    }
    const bool all = node.conjunction == Conjunction::All;
    for (const Node& child : node.children) {
        if (test(child, song, index) != all) {
            return !all;
        }
    }
    return all;
}

// The rule without its negation.
bool RuleMatcher::testPlain(const Node& node, const SongProperties& song, std::size_t index) {
    switch (node.kind) {
    case ValueKind::Text:
        return compareText(node.op, searchFoldOf(*songText(song, node.field)), node.text);
    case ValueKind::Playlist:
        return index < node.members->size() && (*node.members)[index];
    case ValueKind::Boolean:
        return (*songNumber(song, node.field) != 0) == (node.from != 0);
    default:
        break;
    }
    // A date the song does not have (never played) matches no comparison.
    const auto value = songNumber(song, node.field);
    return value && compareNumber(node.op, node.kind, *value, node.from, node.to);
}

} // namespace quavera::smart
