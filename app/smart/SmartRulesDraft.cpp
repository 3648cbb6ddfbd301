/*
 * Edits a tree of rule lists in place, finding each rule by walking its path down from the top
 * list. Reads and writes share one walk, in group(), and the rule-level calls split a path into
 * its parent list and a last index. Inserting or removing shifts the later siblings, so paths held
 * from before a change may point at other rules.
 */
#include "app/smart/SmartRulesDraft.h"

#include <utility>

namespace quavera::smart {
namespace {

constexpr std::uint32_t firstField = field::artist;

Rule newRule() {
    return ruleOf(defaultForm(firstField));
}

} // namespace

Rule groupOf(RuleList list) {
    Rule rule;
    rule.field = field::group;
    rule.middle[0] = 1; // iTunes marks a nested group so
    rule.group.push_back(std::move(list));
    return rule;
}

SmartRulesDraft::SmartRulesDraft() {
    rules_.criteria.rules.push_back(newRule());
}

// Each index picks a rule and steps into its one nested list, so {2, 0} goes through the top
// list's third rule to that group's first. An index out of range, or a rule that is no group,
// makes at() throw std::out_of_range.
const RuleList& SmartRulesDraft::group(const Path& path) const {
    const RuleList* at = &rules_.criteria;
    for (const std::size_t i : path) {
        at = &at->rules.at(i).group.at(0);
    }
    return *at;
}

// Casting const away is sound here: this overload runs only on a non-const draft, whose rules_ is
// not const either.
RuleList& SmartRulesDraft::list(const Path& path) {
    return const_cast<RuleList&>(std::as_const(*this).group(path));
}

// The path must hold at least one index, since the last one is split off; the empty path names a
// list, not a rule.
const Rule& SmartRulesDraft::rule(const Path& path) const {
    const Path parent(path.begin(), path.end() - 1);
    return group(parent).rules.at(path.back());
}

Rule& SmartRulesDraft::rule(const Path& path) {
    return const_cast<Rule&>(std::as_const(*this).rule(path));
}

void SmartRulesDraft::setConjunction(const Path& path, Conjunction conjunction) {
    list(path).conjunction = conjunction;
}

SmartRulesDraft::Path SmartRulesDraft::addRuleAfter(const Path& path) {
    const Path parent(path.begin(), path.end() - 1);
    auto& rules = list(parent).rules;
    rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(path.back() + 1), newRule());
    Path added = parent;
    added.push_back(path.back() + 1);
    return added;
}

// Adds a plain rule first and then overwrites it with the group. The path returned leads to the
// rule inside: after {1} the group sits at {2} and the result is {2, 0}.
SmartRulesDraft::Path SmartRulesDraft::addGroupAfter(const Path& path) {
    Path added = addRuleAfter(path);
    RuleList inner;
    inner.rules.push_back(newRule());
    rule(added) = groupOf(std::move(inner));
    added.push_back(0);
    return added;
}

bool SmartRulesDraft::remove(const Path& path) {
    Path parent(path.begin(), path.end() - 1);
    auto& rules = list(parent).rules;
    if (parent.empty() && rules.size() == 1) {
        return false;
    }
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(path.back()));
    if (rules.empty()) {
        return remove(parent);
    }
    return true;
}

std::optional<RuleForm> SmartRulesDraft::form(const Path& path) const {
    return formOf(rule(path));
}

void SmartRulesDraft::setForm(const Path& path, const RuleForm& form) {
    Rule& at = rule(path);
    at = ruleOf(form, at);
}

// Operator and operands carry over only when both fields are known and of the same kind, as
// between two text fields. A group, a rule without a form or a change of kind gets the new field's
// default form.
void SmartRulesDraft::setField(const Path& path, std::uint32_t f) {
    const auto old = form(path);
    const FieldInfo* was = old ? fieldInfo(old->field) : nullptr;
    const FieldInfo* now = fieldInfo(f);
    if (old && was && now && was->kind == now->kind) {
        RuleForm same = *old;
        same.field = f;
        setForm(path, same);
        return;
    }
    setForm(path, defaultForm(f));
}

} // namespace quavera::smart
