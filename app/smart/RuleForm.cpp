/*
 * Translates between a smart playlist rule and the simpler form an editor shows. formOf() checks
 * that a rule fits a form and gives nullopt for what it cannot express, such as a group, an
 * unknown field or an operator not offered for the field's kind; ruleOf() goes the other way. The
 * units differ: a form holds ratings in stars and dates as Unix midnights, a rule holds ratings in
 * steps of 20 and dates in Mac seconds. operatorsFor() decides which operators a kind allows for
 * both formOf() and defaultForm().
 */
#include "app/smart/RuleForm.h"

#include <algorithm>

namespace quavera::smart {
namespace {

constexpr std::int64_t starValue = 20; // a rating of 0 to 100 holds 20 per star
constexpr std::int64_t day = 86400;

// Several operators may share an action, as Is, IsTrue and IsFalse do, so reading an action back
// also needs the field's kind.
struct Encoding {
    Operator op;
    std::uint32_t action;
};

// The actions iTunes writes for each operator; a text action also has the string flag.
constexpr Encoding encodings[] = {
    {Operator::Is, action::is},
    {Operator::IsNot, action::negatedFlag | action::is},
    {Operator::Contains, action::contains},
    {Operator::DoesNotContain, action::negatedFlag | action::contains},
    {Operator::StartsWith, action::startsWith},
    {Operator::EndsWith, action::endsWith},
    {Operator::GreaterThan, action::greaterThan},
    {Operator::LessThan, action::lessThan},
    {Operator::InRange, action::inRange},
    {Operator::InTheLast, action::inTheLast},
    {Operator::NotInTheLast, action::negatedFlag | action::inTheLast},
    {Operator::IsTrue, action::is},
    {Operator::IsFalse, action::is},
};

// The result is dereferenced without an end check, so each operator passed in must have a row in
// the table.
std::uint32_t actionOf(Operator op) {
    return std::find_if(std::begin(encodings), std::end(encodings),
                        [op](const Encoding& e) { return e.op == op; })
        ->action;
}

bool offers(ValueKind kind, Operator op) {
    const auto& ops = operatorsFor(kind);
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// Drops the string flag, then takes the first row with that action whose operator the kind offers.
// A "starts with" action on a number field therefore gives nullopt.
std::optional<Operator> operatorOf(std::uint32_t act, ValueKind kind) {
    const std::uint32_t plain = act & ~action::stringFlag;
    if (kind == ValueKind::Boolean) {
        return std::nullopt; // read from the value, below
    }
    for (const Encoding& e : encodings) {
        if (e.action == plain && offers(kind, e.op)) {
            return e.op;
        }
    }
    return std::nullopt;
}

// A plain operand, as the editor writes it: no date part.
bool plain(const Operand& o) {
    return o.date == 0 && o.units == 1 && o.value != Operand::now;
}

// The cast keeps a negative number's bits, so casting back to signed, as operandsOf() does,
// restores it.
Operand value(std::int64_t v) {
    return {static_cast<std::uint64_t>(v), 0, 1};
}

// Absolute dates name the wall-clock time where the library is used: the day is kept as that
// date's midnight, in Mac seconds.
Operand dayOperand(std::int64_t unixMidnight) {
    return value(unixMidnight + macEpochOffset);
}

// Rounds down to midnight, also before 1970, where a plain remainder would be negative. For
// example 90000 gives 86400, and -1 gives -1 - 86399 = -86400.
std::int64_t dayOf(const Operand& o) {
    const std::int64_t unixSeconds = static_cast<std::int64_t>(o.value) - macEpochOffset;
    return unixSeconds - ((unixSeconds % day) + day) % day;
}

bool isLastUnit(std::uint64_t u) {
    return u == units::day || u == units::week || u == units::month;
}

// Fills in the operands once the operator is known, or gives nullopt when they have a shape the
// form has no room for.
std::optional<RuleForm> operandsOf(RuleForm form, const Rule& rule, ValueKind kind) {
    const bool last = form.op == Operator::InTheLast || form.op == Operator::NotInTheLast;
    if (last) {
        // "In the last 2 weeks" is stored as now with a date part of -2 and the week as unit; the
        // form gets 2 and the week. Zero or a positive date part is turned down, as is a unit
        // other than day, week or month.
        if (rule.from.value != Operand::now || rule.from.date >= 0 ||
            !isLastUnit(rule.from.units)) {
            return std::nullopt;
        }
        form.from = -rule.from.date;
        form.lastUnits = rule.from.units;
        return form;
    }
    if (!plain(rule.from) || !plain(rule.to)) {
        return std::nullopt;
    }
    const auto from = static_cast<std::int64_t>(rule.from.value);
    const auto to = static_cast<std::int64_t>(rule.to.value);
    switch (kind) {
    case ValueKind::Rating:
        // Whole division brings back the stars of a range ruleOf() wrote: an upper end of 69 gives
        // 3.
        form.from = from / starValue;
        form.to = to / starValue;
        break;
    case ValueKind::Date:
        form.from = dayOf(rule.from);
        form.to = dayOf(rule.to);
        break;
    default:
        form.from = from;
        form.to = to;
        break;
    }
    // Outside a range the second operand means nothing to the form, so it is cleared whatever the
    // rule held.
    if (form.op != Operator::InRange) {
        form.to = 0;
    }
    return form;
}

} // namespace

// The order matters: defaultForm() picks the first operator of the list. The lists are static, so
// the returned reference stays valid.
const std::vector<Operator>& operatorsFor(ValueKind kind) {
    using O = Operator;
    static const std::vector<O> text{O::Contains, O::DoesNotContain, O::Is,
                                     O::IsNot,    O::StartsWith,     O::EndsWith};
    static const std::vector<O> number{O::Is, O::IsNot, O::GreaterThan, O::LessThan, O::InRange};
    static const std::vector<O> date{O::InTheLast,   O::NotInTheLast, O::Is,     O::IsNot,
                                     O::GreaterThan, O::LessThan,     O::InRange};
    static const std::vector<O> boolean{O::IsTrue, O::IsFalse};
    static const std::vector<O> choice{O::Is, O::IsNot};
    switch (kind) {
    case ValueKind::Text:
        return text;
    case ValueKind::Number:
    case ValueKind::Rating:
        return number;
    case ValueKind::Date:
        return date;
    case ValueKind::Boolean:
        return boolean;
    case ValueKind::Playlist:
    case ValueKind::MediaKind:
        break;
    }
    return choice;
}

std::optional<RuleForm> formOf(const Rule& rule) {
    const FieldInfo* info = fieldInfo(rule.field);
    if (rule.isGroup() || !info) {
        return std::nullopt;
    }
    const bool text = info->kind == ValueKind::Text;
    // The string flag must agree with the field's kind; otherwise the operands would be read from
    // the wrong part of the rule.
    if (action::isString(rule.action) != text) {
        return std::nullopt;
    }
    RuleForm form;
    form.field = rule.field;
    if (text) {
        const auto op = operatorOf(rule.action, info->kind);
        if (!op) {
            return std::nullopt;
        }
        form.op = *op;
        form.text = rule.text;
        return form;
    }
    if (info->kind == ValueKind::Boolean) {
        // "is not true" and "is false" are one choice.
        if (action::operatorOf(rule.action) != action::is || !plain(rule.from)) {
            return std::nullopt;
        }
        // Negation flips the stored value: 1 with a negated action reads as false, 0 with a
        // negated action as true. ruleOf() writes both back without negation.
        const bool yes = (rule.from.value != 0) != action::isNegated(rule.action);
        form.op = yes ? Operator::IsTrue : Operator::IsFalse;
        return form;
    }
    const auto op = operatorOf(rule.action, info->kind);
    if (!op) {
        return std::nullopt;
    }
    form.op = *op;
    return operandsOf(form, rule, info->kind);
}

// Builds a fresh rule from the form and takes from base just the parts a form doesn't carry. A
// field without info is treated as a number.
Rule ruleOf(const RuleForm& form, const Rule& base) {
    const FieldInfo* info = fieldInfo(form.field);
    const ValueKind kind = info ? info->kind : ValueKind::Number;
    Rule rule;
    rule.field = form.field;
    // A group's middle is not carried over, because the result is a single rule.
    rule.middle = base.isGroup() ? decltype(base.middle){} : base.middle;
    rule.tail = base.tail;
    rule.action = actionOf(form.op);
    if (kind == ValueKind::Text) {
        rule.action |= action::stringFlag;
        rule.text = form.text;
        // Text rules leave from and to at their defaults.
        return rule;
    }
    switch (form.op) {
    case Operator::InTheLast:
    case Operator::NotInTheLast:
        // The count is stored negative, counting back from now, which is the sign operandsOf()
        // requires when reading it.
        rule.from = {Operand::now, -form.from, form.lastUnits};
        rule.to = {Operand::now, 0, 1};
        return rule;
    case Operator::IsTrue:
    case Operator::IsFalse:
        rule.from = rule.to = value(form.op == Operator::IsTrue ? 1 : 0);
        return rule;
    default:
        break;
    }
    const bool range = form.op == Operator::InRange;
    // Range ends given in the wrong order are swapped; for other operators both ends get the same
    // value.
    const std::int64_t lo = range ? std::min(form.from, form.to) : form.from;
    const std::int64_t hi = range ? std::max(form.from, form.to) : form.from;
    switch (kind) {
    case ValueKind::Rating:
        // A rating is kept in steps of 20 with half stars between: a range takes its last
        // star whole.
        rule.from = value(lo * starValue);
        // Stars 2 to 4 become 40 to 89: four and a half stars, 90, stays out. A single 4 is 80 at
        // both ends.
        rule.to = value(range ? hi * starValue + starValue / 2 - 1 : hi * starValue);
        break;
    case ValueKind::Date:
        rule.from = dayOperand(lo);
        // The range runs to the last second of its final day, midnight plus 86399; dayOf() takes
        // that back to the same midnight.
        rule.to = range ? dayOperand(hi + day - 1) : dayOperand(hi);
        break;
    default:
        rule.from = value(lo);
        rule.to = value(hi);
        break;
    }
    return rule;
}

// A starting form for a newly chosen field, with the first operator its kind offers.
RuleForm defaultForm(std::uint32_t field) {
    RuleForm form;
    form.field = field;
    const FieldInfo* info = fieldInfo(field);
    form.op = operatorsFor(info ? info->kind : ValueKind::Number).front();
    if (info && info->kind == ValueKind::MediaKind) {
        form.from = static_cast<std::int64_t>(mediaKind::music);
    }
    // Of the kinds, only dates list this operator first, so a new date rule starts as "in the last
    // 2 weeks". A count of 0 would be turned down by operandsOf() on reading back.
    if (form.op == Operator::InTheLast) {
        form.from = 2;
        form.lastUnits = units::week;
    }
    return form;
}

} // namespace quavera::smart
