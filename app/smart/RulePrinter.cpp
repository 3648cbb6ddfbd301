/*
 * Writes smart playlist rules out as readable text, one rule to a line, with nested groups
 * indented. printRules goes from the heading through printList to the limit and the options;
 * printRule joins the names of field and operator with a value worded for the field's kind.
 * Unknown fields, actions, units and media kinds are printed as hex numbers instead of being
 * dropped, so a rule that RuleMatcher refuses can still be read. The functions share no state;
 * names of playlists come from the caller's namer.
 */
#include "app/smart/RulePrinter.h"

#include "app/library/PersistentID.h"
#include "app/smart/SmartFields.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdio>
#include <utility>

namespace quavera::smart {
namespace {

std::string hex(std::uint64_t v) {
    // The longest result is "0x", 16 digits and the closing null, 19 characters in all.
    char text[20];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// Takes the whole action, flags included: the operator picks the pair of wordings, the negated
// flag one of the two. For an unknown operator the hex number shows the flags too, so the negation
// is not lost.
std::string operatorName(std::uint32_t a, ValueKind kind) {
    const bool dates = kind == ValueKind::Date;
    std::string_view name;
    std::string_view negated;
    switch (action::operatorOf(a)) {
    case action::is:
        name = "is", negated = "is not";
        break;
    case action::contains:
        name = "contains", negated = "does not contain";
        break;
    case action::startsWith:
        name = "starts with", negated = "does not start with";
        break;
    case action::endsWith:
        name = "ends with", negated = "does not end with";
        break;
    case action::greaterThan:
        name = dates ? "is after" : "is greater than";
        negated = dates ? "is not after" : "is not greater than";
        break;
    case action::lessThan:
        name = dates ? "is before" : "is less than";
        negated = dates ? "is not before" : "is not less than";
        break;
    case action::inRange:
        name = "is in the range", negated = "is not in the range";
        break;
    case action::inTheLast:
        name = "is in the last", negated = "is not in the last";
        break;
    case action::bitAnd:
        name = "includes", negated = "does not include";
        break;
    default:
        return "action " + hex(a);
    }
    return std::string(action::isNegated(a) ? negated : name);
}

// The stored seconds are a clock reading written as if in UTC, so printing them as UTC shows the
// time as the rule's maker saw it. RuleMatcher, which compares with real moments, converts to the
// local zone instead.
std::string macDate(std::uint64_t macSeconds) {
    const auto unixSeconds = static_cast<std::int64_t>(macSeconds) - macEpochOffset;
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC).toString(Qt::ISODate).toStdString();
}

std::string mediaKinds(std::uint64_t mask) {
    static constexpr std::array<std::pair<std::uint64_t, std::string_view>, 6> names{{
        {mediaKind::music, "Music"},
        {mediaKind::movie, "Movie"},
        {mediaKind::podcast, "Podcast"},
        {mediaKind::audiobook, "Audiobook"},
        {mediaKind::musicVideo, "Music Video"},
        {mediaKind::tvShow, "TV Show"},
    }};
    std::string text;
    for (const auto& [bit, name] : names) {
        if (mask & bit) {
            text += (text.empty() ? "" : "|") + std::string(name);
            // Named bits are taken out, so what is left at the end is what the table has no name
            // for.
            mask &= ~bit;
        }
    }
    // An empty mask has no name either and prints as "0x0", so the text is never empty.
    if (mask != 0 || text.empty()) {
        text += (text.empty() ? "" : "|") + hex(mask);
    }
    return text;
}

// "in the last" counts back from now in whole units.
std::string lastPeriod(const Operand& o) {
    static constexpr std::array<std::pair<std::uint64_t, std::string_view>, 3> names{{
        {units::day, "days"},
        {units::week, "weeks"},
        {units::month, "months"},
    }};
    // The count is stored as a negative number: date -3 with units of a week prints "3 weeks".
    // Units outside the table are spelled out, as in "3 × 3600 s".
    const std::string count = std::to_string(-o.date);
    for (const auto& [seconds, name] : names) {
        if (o.units == seconds) {
            return count + " " + std::string(name);
        }
    }
    return count + " × " + std::to_string(o.units) + " s";
}

std::string operandText(const Operand& o, ValueKind kind, const PlaylistNamer& namer) {
    switch (kind) {
    case ValueKind::Date:
        // The marker for "now" is not a date and must not reach macDate. With date -2 and units
        // 86400 this prints "now -2 × 86400 s".
        if (o.value == Operand::now) {
            return o.date == 0
                       ? "now"
                       : "now " + std::to_string(o.date) + " × " + std::to_string(o.units) + " s";
        }
        return macDate(o.value + o.date * o.units);
    case ValueKind::Boolean:
        return o.value ? "true" : "false";
    case ValueKind::Playlist: {
        // The namer may be an empty function, which must not be called. Without a name the
        // persistent ID stands alone.
        const std::string name = namer ? namer(o.value) : std::string();
        const std::string id = formatPersistentID(o.value);
        return name.empty() ? id : "\"" + name + "\" (" + id + ")";
    }
    case ValueKind::MediaKind:
        return mediaKinds(o.value);
    default:
        // Read as signed, so that a negative number does not print as a huge positive one.
        return std::to_string(static_cast<std::int64_t>(o.value));
    }
}

std::string ruleValue(const Rule& rule, ValueKind kind, const PlaylistNamer& namer) {
    if (rule.hasText()) {
        return "\"" + utf8(rule.text) + "\"";
    }
    switch (action::operatorOf(rule.action)) {
    case action::inRange:
        return operandText(rule.from, kind, namer) + " to " + operandText(rule.to, kind, namer);
    // The period is held in the first operand alone, as a count and a unit, so it gets its own
    // wording instead of operandText's "now -3 × …".
    case action::inTheLast:
        return lastPeriod(rule.from);
    default:
        return operandText(rule.from, kind, namer);
    }
}

// Calls itself for groups, each level indented two more spaces, and printRule for plain rules. The
// text is appended to out, so the order of the calls is the order of the lines.
void printList(const RuleList& list, int depth, const PlaylistNamer& namer, std::string& out) {
    const std::string indent(2 * depth, ' ');
    for (const Rule& rule : list.rules) {
        if (rule.isGroup()) {
            const RuleList empty;
            // A group that holds no list still gets its heading, with nothing beneath it.
            const RuleList& nested = rule.group.empty() ? empty : rule.group.front();
            out +=
                indent + "  " + (nested.conjunction == Conjunction::Any ? "Any" : "All") + " of:\n";
            printList(nested, depth + 1, namer, out);
        } else {
            out += indent + "  " + printRule(rule, namer) + "\n";
        }
    }
}

std::string limitText(const SmartInfo& info) {
    static constexpr std::array<std::string_view, 6> unitNames{"",      "minutes", "MB",
                                                               "items", "hours",   "GB"};
    // The unit is a place in unitNames. Place 0 has no name and is treated like a number past the
    // end: value 500 with unit 2 gives "Limit to 500 MB", value 20 with unit 7 gives "Limit to 20
    // units 0x7".
    const auto unit = static_cast<std::size_t>(info.limitUnit);
    std::string text =
        "Limit to " + std::to_string(info.limitValue) + " " +
        (unit < unitNames.size() && unit > 0 ? std::string(unitNames[unit]) : "units " + hex(unit));
    std::string by;
    switch (info.selectedBy) {
    case selectedBy::random:
        by = "random";
        break;
    case selectedBy::name:
        by = "name";
        break;
    case selectedBy::album:
        by = "album";
        break;
    case selectedBy::artist:
        by = "artist";
        break;
    case selectedBy::genre:
        by = "genre";
        break;
    case selectedBy::highestRating:
        by = "highest rating";
        break;
    case selectedBy::lowestRating:
        by = "lowest rating";
        break;
    // The reversed flag changes the wording for this order and the two that follow; the others
    // print the same with or without it.
    case selectedBy::recentlyPlayed:
        by = info.reversed ? "least recently played" : "most recently played";
        break;
    case selectedBy::mostOftenPlayed:
        by = info.reversed ? "least often played" : "most often played";
        break;
    case selectedBy::recentlyAdded:
        by = info.reversed ? "least recently added" : "most recently added";
        break;
    default:
        by = hex(info.selectedBy);
    }
    return text + " selected by " + by;
}

} // namespace

// The length is passed along, so the text does not need a closing null. RuleMatcher uses this too,
// before folding a rule's text.
std::string utf8(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string printRule(const Rule& rule, const PlaylistNamer& namer) {
    const FieldInfo* info = fieldInfo(rule.field);
    // A field without an entry is treated as a number, so its operands print as plain numbers
    // after "field 0x…".
    const ValueKind kind = info ? info->kind : ValueKind::Number;
    const std::string name = info ? std::string(info->name) : "field " + hex(rule.field);
    return name + " " + operatorName(rule.action, kind) + " " + ruleValue(rule, kind, namer);
}

// Rules that are switched off are still listed, with "(off)" in the heading. A conjunction other
// than Any reads as "all".
std::string printRules(const SmartRules& rules, const PlaylistNamer& namer) {
    std::string out = std::string("Match ") +
                      (rules.criteria.conjunction == Conjunction::Any ? "any" : "all") +
                      " of the following rules" + (rules.info.rulesEnabled ? "" : " (off)") + ":\n";
    printList(rules.criteria, 0, namer, out);
    if (rules.info.limitEnabled) {
        out += limitText(rules.info) + "\n";
    }
    if (rules.info.matchOnlyChecked) {
        out += "Match only checked songs\n";
    }
    if (rules.info.liveUpdating) {
        out += "Live updating\n";
    }
    return out;
}

} // namespace quavera::smart
