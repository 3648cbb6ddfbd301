#pragma once
// Reading and writing the blobs iTunes keeps a smart playlist's rules in. All integers are
// big-endian. A blob that does not hold exactly what its lengths say is refused whole: no rule
// is taken from it.

#include "app/smart/SmartRules.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quavera::smart {

// "Smart Criteria": "SLst", a version, the rule count, the conjunction, 120 reserved bytes,
// then the rules, each 56 bytes of head and the data length the head gives. Null when a length
// runs past the end, bytes are left over, a nested group is not itself such a block, an
// operand is not 68 bytes or nesting goes deeper than maxDepth.
std::optional<RuleList> readSmartCriteria(std::span<const std::uint8_t> blob);
// "Smart Info": at least its 14 known bytes. Null when shorter.
std::optional<SmartInfo> readSmartInfo(std::span<const std::uint8_t> blob);
// Both, or null when either is refused.
std::optional<SmartRules> readSmartRules(std::span<const std::uint8_t> info,
                                         std::span<const std::uint8_t> criteria);

std::vector<std::uint8_t> writeSmartCriteria(const RuleList& rules);
std::vector<std::uint8_t> writeSmartInfo(const SmartInfo& info);

// Groups within groups: iTunes makes a few levels; this many is far beyond.
constexpr int maxDepth = 16;

} // namespace quavera::smart
