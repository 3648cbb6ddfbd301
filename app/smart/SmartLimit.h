#pragma once
// A smart playlist's limit: the songs its rules chose, ordered by its "selected by" choice,
// kept while their running total stays within the limit.

#include "app/smart/RuleMatcher.h"
#include "app/smart/SmartRules.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quavera::smart {

// chosen and snapshot hold places in the song list columns reads. "Random" cannot repeat iTunes'
// draw: it keeps the songs of the snapshot that are still chosen, in the snapshot's order, and
// draws the rest by seed. Without a limit, chosen comes back as it is.
std::vector<std::size_t> applyLimit(std::vector<std::size_t> chosen, const SmartInfo& info,
                                    SongColumns& columns, const std::vector<std::size_t>& snapshot,
                                    std::uint64_t seed);

} // namespace quavera::smart
