#pragma once
// Up Next and the history of what played as the store keeps them: persistent IDs of songs,
// the history oldest first.

#include "app/library/SongObj.h"

#include <cstdint>
#include <vector>

namespace quavera::store {

struct KeptPlayQueue {
    std::vector<std::uint64_t> upNext;
    std::vector<std::uint64_t> history;
    bool operator==(const KeptPlayQueue&) const = default;
};

// Songs without a persistent ID cannot be found again, so they are left out.
KeptPlayQueue keptPlayQueueOf(const SongList& upNext, const SongList& history);

struct RestoredPlayQueue {
    SongList upNext;
    SongList history;
};

// The songs of `library` the kept IDs name; IDs of songs no longer there are passed by.
RestoredPlayQueue restorePlayQueue(const KeptPlayQueue& kept, const SongList& library);

} // namespace quavera::store
