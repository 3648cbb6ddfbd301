#include "app/library/MemoryOrder.h"

#include <numeric>

namespace quavera {

namespace {

// Below this many songs the records fit in the caches whatever their order.
constexpr std::size_t kOrderedFrom = 32768;

constexpr int kRegionBits = 22;
constexpr std::size_t kRegions = std::size_t{1} << 16;

std::size_t regionOf(const SongRef& song) {
    return (reinterpret_cast<std::uintptr_t>(song.get()) >> kRegionBits) & (kRegions - 1);
}

} // namespace

std::vector<std::uint32_t> memoryOrder(const SongList& songs) {
    std::vector<std::uint32_t> order(songs.size());
    if (songs.size() < kOrderedFrom) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    // One counting-sort pass: regions far apart in memory may share a bucket, which costs
    // only some of the gain.
    std::vector<std::uint32_t> start(kRegions + 1, 0);
    for (const SongRef& song : songs) {
        ++start[regionOf(song) + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (std::uint32_t i = 0; i < songs.size(); ++i) {
        order[start[regionOf(songs[i])]++] = i;
    }
    return order;
}

} // namespace quavera
