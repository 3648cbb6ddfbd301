/*
 * Orders the places in chosen, then cuts the list at the first song that would push a running
 * total past the limit. Ordering has to come first, because the cut keeps a leading run and
 * nothing after it. The total is read from the column that fits the limit's unit, and the
 * allowance is converted to that column's scale.
 */
#include "app/smart/SmartLimit.h"

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_set>

namespace quavera::smart {
namespace {

// What one song adds to the running total.
std::uint32_t measuredField(LimitUnit unit) {
    switch (unit) {
    case LimitUnit::Minutes:
    case LimitUnit::Hours:
        return field::time;
    case LimitUnit::MB:
    case LimitUnit::GB:
        return field::size;
    default:
        return field::group; // each song counts one
    }
}

// Scales the limit to the column measuredField picks: 25 minutes become 1,500,000 and 2 GB become
// 2 << 30 = 2,147,483,648. n is widened to 64 bits first, so even the largest 32-bit limit in GB
// stays below 2^62.
std::int64_t allowance(const SmartInfo& info) {
    const std::int64_t n = info.limitValue;
    switch (info.limitUnit) {
    case LimitUnit::Minutes:
        return n * 60'000;
    case LimitUnit::Hours:
        return n * 3'600'000;
    case LimitUnit::MB:
        return n << 20;
    case LimitUnit::GB:
        return n << 30;
    default:
        return n;
    }
}

// Songs without a value (a date never set) come last whichever way the key goes.
void orderByNumber(std::vector<std::size_t>& chosen, SongColumns& columns, std::uint32_t field,
                   bool highestFirst) {
    const std::vector<std::int64_t>& values = columns.numbers(field);
    const auto key = [&](std::size_t i) {
        const std::int64_t v = values[i];
        // Tested before the sign flip, so a missing value gets the largest key in both directions.
        // With highestFirst, 100 and 80 become -100 and -80, and the ascending sort puts 100
        // first.
        if (v == SongColumns::missing) {
            return INT64_MAX;
        }
        return highestFirst ? -v : v;
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
}

void orderByText(std::vector<std::size_t>& chosen, SongColumns& columns, std::uint32_t field) {
    const SongColumns::TextColumn& column = columns.texts(field);
    std::stable_sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) {
        return column.texts[column.ids[a]] < column.texts[column.ids[b]];
    });
}

// With chosen {1, 4, 6, 9} and snapshot {6, 2, 1}, the result starts 6, 1 and ends with 4 and 9 in
// a drawn order.
void orderRandomly(std::vector<std::size_t>& chosen, const std::vector<std::size_t>& snapshot,
                   std::uint64_t seed) {
    std::unordered_set<std::size_t> left(chosen.begin(), chosen.end());
    std::vector<std::size_t> ordered;
    for (std::size_t i : snapshot) {
        // erase gives 1 only for a place still in the set, so unchosen places and repeats in the
        // snapshot are skipped.
        if (left.erase(i)) {
            ordered.push_back(i);
        }
    }
    std::vector<std::size_t> rest;
    // Walks chosen rather than the set, whose iteration order is unspecified: the shuffle needs a
    // fixed starting order for a seed to give the same result again.
    for (std::size_t i : chosen) {
        if (left.contains(i)) {
            rest.push_back(i);
        }
    }
    std::mt19937_64 draw(seed);
    std::shuffle(rest.begin(), rest.end(), draw);
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    chosen = std::move(ordered);
}

void order(std::vector<std::size_t>& chosen, const SmartInfo& info, SongColumns& columns,
           const std::vector<std::size_t>& snapshot, std::uint64_t seed) {
    // Only plays, last played and date added heed reversed; ratings have a code for each
    // direction, and texts go ascending either way.
    const bool most = !info.reversed;
    switch (info.selectedBy) {
    case selectedBy::name:
        return orderByText(chosen, columns, field::name);
    case selectedBy::album:
        return orderByText(chosen, columns, field::album);
    case selectedBy::artist:
        return orderByText(chosen, columns, field::artist);
    case selectedBy::genre:
        return orderByText(chosen, columns, field::genre);
    case selectedBy::highestRating:
        return orderByNumber(chosen, columns, field::rating, true);
    case selectedBy::lowestRating:
        return orderByNumber(chosen, columns, field::rating, false);
    case selectedBy::mostOftenPlayed:
        return orderByNumber(chosen, columns, field::plays, most);
    case selectedBy::recentlyPlayed:
        return orderByNumber(chosen, columns, field::lastPlayed, most);
    case selectedBy::recentlyAdded:
        return orderByNumber(chosen, columns, field::dateAdded, most);
    default:
        return orderRandomly(chosen, snapshot, seed);
    }
}

} // namespace

std::vector<std::size_t> applyLimit(std::vector<std::size_t> chosen, const SmartInfo& info,
                                    SongColumns& columns, const std::vector<std::size_t>& snapshot,
                                    std::uint64_t seed) {
    if (!info.limitEnabled) {
        return chosen;
    }
    order(chosen, info, columns, snapshot, seed);
    const std::int64_t limit = allowance(info);
    const std::uint32_t measured = measuredField(info.limitUnit);
    const std::vector<std::int64_t>* values =
        measured == field::group ? nullptr : &columns.numbers(measured);
    std::int64_t total = 0;
    std::size_t kept = 0;
    // Meeting the limit exactly is allowed. With 1,500,000 ms and songs of 800,000, 600,000 and
    // 200,000 ms, the third brings the total to 1,600,000, so two stay, and a shorter song further
    // on is not tried. A missing value adds 0.
    for (; kept < chosen.size(); ++kept) {
        const std::int64_t v = values ? (*values)[chosen[kept]] : 1;
        total += v == SongColumns::missing ? 0 : v;
        if (total > limit) {
            break;
        }
    }
    chosen.resize(kept);
    return chosen;
}

} // namespace quavera::smart
