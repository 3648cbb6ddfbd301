#include "app/smart/SmartLimit.h"

#include "app/library/TextMatch.h"

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_set>

namespace quavera::smart {
namespace {

std::int64_t whole(const Number& n) {
    return n.isReal() ? static_cast<std::int64_t>(n.real()) : n.integer();
}

// What one song adds to the running total, and the total allowed.
std::int64_t measure(const SongProperties& p, LimitUnit unit) {
    switch (unit) {
    case LimitUnit::Minutes:
    case LimitUnit::Hours:
        return whole(p.time);
    case LimitUnit::MB:
    case LimitUnit::GB:
        return whole(p.size);
    default:
        return 1;
    }
}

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

// A key to sort by, rising; songs without a date come last whichever way dates go.
using Key = std::function<std::int64_t(const SongProperties&)>;

std::int64_t dateKey(const std::optional<std::int64_t>& date, bool newestFirst) {
    if (!date) {
        return INT64_MAX;
    }
    return newestFirst ? -*date : *date;
}

void orderByText(std::vector<std::size_t>& chosen, const SongList& songs,
                 std::string SongProperties::*text) {
    std::vector<std::string> folded(songs.size());
    for (std::size_t i : chosen) {
        folded[i] = searchFoldOf(songs[i]->properties().*text);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
}

void orderByKey(std::vector<std::size_t>& chosen, const SongList& songs, const Key& key) {
    std::stable_sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) {
        return key(songs[a]->properties()) < key(songs[b]->properties());
    });
}

void orderRandomly(std::vector<std::size_t>& chosen, const std::vector<std::size_t>& snapshot,
                   std::uint64_t seed) {
    std::unordered_set<std::size_t> left(chosen.begin(), chosen.end());
    std::vector<std::size_t> ordered;
    for (std::size_t i : snapshot) {
        if (left.erase(i)) {
            ordered.push_back(i);
        }
    }
    std::vector<std::size_t> rest;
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

void order(std::vector<std::size_t>& chosen, const SmartInfo& info, const SongList& songs,
           const std::vector<std::size_t>& snapshot, std::uint64_t seed) {
    using P = SongProperties;
    const bool most = !info.reversed;
    switch (info.selectedBy) {
    case selectedBy::name:
        return orderByText(chosen, songs, &P::name);
    case selectedBy::album:
        return orderByText(chosen, songs, &P::album);
    case selectedBy::artist:
        return orderByText(chosen, songs, &P::artist);
    case selectedBy::genre:
        return orderByText(chosen, songs, &P::genre);
    case selectedBy::highestRating:
        return orderByKey(chosen, songs, [](const P& p) { return -whole(p.rating); });
    case selectedBy::lowestRating:
        return orderByKey(chosen, songs, [](const P& p) { return whole(p.rating); });
    case selectedBy::mostOftenPlayed:
        return orderByKey(chosen, songs, [most](const P& p) {
            return most ? -p.history.playCount : p.history.playCount;
        });
    case selectedBy::recentlyPlayed:
        return orderByKey(chosen, songs,
                          [most](const P& p) { return dateKey(p.history.lastPlayed, most); });
    case selectedBy::recentlyAdded:
        return orderByKey(chosen, songs,
                          [most](const P& p) { return dateKey(p.history.dateAdded, most); });
    default:
        return orderRandomly(chosen, snapshot, seed);
    }
}

} // namespace

std::vector<std::size_t> applyLimit(std::vector<std::size_t> chosen, const SmartInfo& info,
                                    const SongList& songs, const std::vector<std::size_t>& snapshot,
                                    std::uint64_t seed) {
    if (!info.limitEnabled) {
        return chosen;
    }
    order(chosen, info, songs, snapshot, seed);
    const std::int64_t limit = allowance(info);
    std::int64_t total = 0;
    std::size_t kept = 0;
    for (; kept < chosen.size(); ++kept) {
        total += measure(songs[chosen[kept]]->properties(), info.limitUnit);
        if (total > limit) {
            break;
        }
    }
    chosen.resize(kept);
    return chosen;
}

} // namespace quavera::smart
