#pragma once
// The rules a user is making or editing in the rules editor, before they are kept: groups of
// rules addressed by path (the indexes from the top list down), each rule read and written as
// its form. Rules the editor has no form for stay as they were read.

#include "app/smart/RuleForm.h"
#include "app/smart/SmartRules.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quavera::smart {

class SmartRulesDraft {
public:
    // A rule's place: the index in the top list, then in each nested group down to it. The
    // empty path is the top list.
    using Path = std::vector<std::size_t>;

    // A new smart playlist's rules: one rule, live updating, no limit.
    SmartRulesDraft();
    explicit SmartRulesDraft(SmartRules rules) : rules_(std::move(rules)) {}

    const SmartRules& rules() const { return rules_; }
    SmartInfo& info() { return rules_.info; }

    // The list at a group's path (the top list at {}).
    const RuleList& group(const Path& group) const;
    void setConjunction(const Path& group, Conjunction conjunction);
    // Adds a new rule, or a nested group holding one, after the rule at path; returns the new
    // rule's path.
    Path addRuleAfter(const Path& rule);
    Path addGroupAfter(const Path& rule);
    // Takes the rule or group at path out; a group left empty goes too. The top list keeps
    // its last rule: false then.
    bool remove(const Path& rule);
    const Rule& rule(const Path& path) const;
    // Nothing for a group or a rule kept as read.
    std::optional<RuleForm> form(const Path& rule) const;
    void setForm(const Path& rule, const RuleForm& form);
    // The same form with a field of another kind keeps what still fits, else starts afresh.
    void setField(const Path& rule, std::uint32_t field);

private:
    RuleList& list(const Path& group);
    Rule& rule(const Path& path);

    SmartRules rules_;
};

// A nested group's rule holding list.
Rule groupOf(RuleList list);

} // namespace quavera::smart
