/*
 * Writes track items as an XML property list and reads them back, one dictionary per item in the
 * same order.
 */
#include "app/library/TrackItems.h"

#include <quavera/plist/Parse.h>

namespace quavera {

std::string trackItemsToPlist(const TrackItems& items) {
    plist::Array array;
    array.reserve(items.size());
    for (const auto& item : items) {
        plist::Dict dict;
        // An item without a number still adds its dictionary, left empty, so the count of items is
        // kept.
        if (item.trackID) {
            dict.push_back({std::string(key::trackID),
                            item.trackID->isReal() ? plist::Value(item.trackID->real())
                                                   : plist::Value(item.trackID->integer())});
        }
        array.emplace_back(std::move(dict));
    }
    return plist::writeXml(plist::Value(std::move(array)));
}

std::optional<TrackItems> trackItemsFromPlist(std::string_view payload) {
    const auto root = plist::parse(payload);
    const auto* array = root ? root->get<plist::Array>() : nullptr;
    // Catches both a payload that does not parse and a root of another type.
    if (!array) {
        return std::nullopt;
    }
    TrackItems items;
    items.reserve(array->size());
    for (const auto& element : *array) {
        const auto* dict = element.get<plist::Dict>();
        if (!dict) {
            // One wrong element rejects the whole payload, dropping the items already read.
            return std::nullopt;
        }
        TrackItem item;
        if (const auto* id = plist::find(*dict, key::trackID)) {
            // Both number types are tried because the writer can emit either.
            if (const auto* i = id->get<std::int64_t>()) {
                item.trackID = Number(*i);
            } else if (const auto* d = id->get<double>()) {
                item.trackID = Number(*d);
            }
        }
        items.push_back(item);
    }
    return items;
}

} // namespace quavera
