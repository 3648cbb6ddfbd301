#pragma once
// A rule as the rules editor shows it: a field, an operator that fits the field's kind of value
// and the value itself in the user's terms (stars, a day, "3 weeks"), and the rule the blobs
// keep for it. Written the way iTunes writes the same rule, so its own reader agrees.

#include "app/smart/SmartFields.h"
#include "app/smart/SmartRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavera::smart {

enum class Operator {
    Is,
    IsNot,
    Contains,
    DoesNotContain,
    StartsWith,
    EndsWith,
    GreaterThan, // "is after" for dates
    LessThan,    // "is before" for dates
    InRange,
    InTheLast,
    NotInTheLast,
    IsTrue,
    IsFalse,
};

// The operators offered for a kind of value, the first being a new rule's.
const std::vector<Operator>& operatorsFor(ValueKind kind);

struct RuleForm {
    std::uint32_t field = field::artist;
    Operator op = Operator::Contains;
    std::u16string text;
    // By the field's kind: a number; stars (0 to 5); a day as seconds since 1970 at midnight
    // UTC, naming that date wherever the user is; a playlist's persistent ID; a media kind bit.
    // "In the last": the count, in lastUnits seconds each (day, week or month).
    std::int64_t from = 0;
    std::int64_t to = 0; // the range's other end
    std::uint64_t lastUnits = units::day;
    bool operator==(const RuleForm&) const = default;
};

// The editor's form of a rule; nothing for a group or a rule whose field, action or operands
// it has no form for (kept as read).
std::optional<RuleForm> formOf(const Rule& rule);
// The rule for a form; base gives the bytes whose meaning is unknown.
Rule ruleOf(const RuleForm& form, const Rule& base = {});
// A new rule's form for field: its kind's first operator and an empty value.
RuleForm defaultForm(std::uint32_t field);

} // namespace quavera::smart
