#pragma once
// Track items for tests, written as their Track IDs.

#include "app/library/PropertyValue.h"

#include <initializer_list>
#include <ostream>
#include <string>

namespace quavera {

// Failure messages show the Track IDs.
inline void PrintTo(const TrackItem& item, std::ostream* os) {
    *os << (item.trackID ? std::to_string(item.intValue()) : std::string("(none)"));
}

namespace test {

inline TrackItems ids(std::initializer_list<int> trackIDs) {
    TrackItems items;
    for (const int id : trackIDs) {
        items.push_back(TrackItem{Number(id)});
    }
    return items;
}

} // namespace test
} // namespace quavera
