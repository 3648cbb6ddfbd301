/*
 * Checks how a song list too long to walk in list order is visited, sorted and released. The tests
 * share one generator, which fills an arena with songs and shuffles references to them, so list
 * order and allocation order disagree. One test examines the index order itself; the other
 * compares sorting with the standard stable sort, then releases a copy and counts the references
 * left.
 */
#include "app/library/MemoryOrder.h"

#include "app/library/SongArena.h"
#include "app/library/SongList.h"
#include "app/library/SongSort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using namespace quavera;

// A long list, long enough to be walked in memory order, shuffled as a sort by a column
// leaves it. Times and artists repeat, so that the stability of sorts shows.
SongList shuffledLongList(SongArena& arena) {
    SongList songs;
    for (int i = 0; i < 50000; ++i) {
        SongProperties p;
        p.trackID = Number(i);
        // At most 613 times and 26 artists fall to 50000 songs, so ties are plentiful: songs 0 and
        // 613 both get time 0.
        p.time = Number(std::int64_t{(i * 7919) % 613});
        p.artist = std::string(1, static_cast<char>('a' + (i * 31) % 26)) + "rtist";
        songs.push_back(arena.make(std::move(p)));
    }
    // The fixed seed makes every run start from the same shuffle.
    std::shuffle(songs.begin(), songs.end(), std::mt19937(7));
    return songs;
}

TEST(MemoryOrder, GroupsALongListByRegionAndKeepsTheListOrderWithin) {
    SongArena arena;
    const SongList songs = shuffledLongList(arena);
    const std::vector<std::uint32_t> order = memoryOrder(songs);
    std::vector<std::uint32_t> sorted = order;
    // As many values as songs, no two equal and the largest being size - 1: together these prove
    // that each index occurs exactly once.
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), songs.size());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    EXPECT_EQ(sorted.back(), songs.size() - 1);
    const auto region = [&](std::uint32_t i) {
        // Addresses that agree above their low 22 bits lie in the same 4 MiB block.
        return reinterpret_cast<std::uintptr_t>(songs[i].get()) >> 22;
    };
    std::set<std::uintptr_t> finished;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (region(order[k]) == region(order[k - 1])) {
            EXPECT_LT(order[k - 1], order[k]);
        } else {
            // A region is recorded when the order leaves it, so leaving it a second time makes
            // insert report false.
            EXPECT_TRUE(finished.insert(region(order[k - 1])).second) << "a region comes twice";
        }
    }
}

TEST(MemoryOrder, ALongListSortsAsAStableSortWouldAndIsReleasedWhole) {
    SongArena arena;
    SongList songs = shuffledLongList(arena);
    for (const std::string key : {"time", "artist"}) {
        // Copied anew for each key: the artist round starts from the list already sorted by time,
        // and songs of one artist must stay in that order.
        SongList expected = songs;
        std::stable_sort(expected.begin(), expected.end(), [&](const SongRef& a, const SongRef& b) {
            return key == "time" ? a->properties().time.real() < b->properties().time.real()
                                 : a->properties().artist < b->properties().artist;
        });
        sortSongs(songs, {key, true});
        EXPECT_TRUE(songs == expected) << "sorted by " << key;
    }
    const SongRef kept = songs.front();
    SongList copy = songs;
    releaseSongs(copy);
    EXPECT_TRUE(copy.empty());
    // The sorted copies ended with the loop, so a third reference here would be one that
    // releaseSongs left behind.
    EXPECT_EQ(kept.use_count(), 2) << "the list and this reference";
}

} // namespace
