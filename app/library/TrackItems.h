#pragma once
// Track items as a property list: the payload of a drag of songs onto the source list.

#include "app/library/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace quavera {

// An XML property list: an array of dictionaries, each holding the integer "Track ID".
std::string trackItemsToPlist(const TrackItems& items);

// The items of such a payload; nothing when it is not a property list whose root is an array
// of dictionaries (plain text dragged in from elsewhere, say). A dictionary without a numeric
// "Track ID" is an item without one.
std::optional<TrackItems> trackItemsFromPlist(std::string_view payload);

} // namespace quavera
