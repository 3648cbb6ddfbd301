#pragma once
// What the store keeps for one library: the user's changes on top of the library file.

#include "app/library/SongObj.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace quavera::store {

// Names of the song values kept beside the dictionary (SongHistory); any other field name is a
// key of the song's dictionary (a cell edit, the rating).
namespace field {
inline constexpr std::string_view playCount = "Play Count";
inline constexpr std::string_view skipCount = "Skip Count";
inline constexpr std::string_view lastPlayed = "Play Date UTC";
inline constexpr std::string_view dateAdded = "Date Added";
} // namespace field

using StoredValue = std::variant<std::int64_t, double, std::string>;

// The stored form of a value of a song's dictionary; images and item lists are not kept.
std::optional<StoredValue> storedValueOf(const PropertyValue& value);
PropertyValue propertyValueOf(const StoredValue& value);

struct SongValue {
    std::string field;
    StoredValue value;
};

struct StoredPlaylist {
    std::uint64_t id = 0;
    bool fromFile = true;
    std::optional<std::string> name;                 // set: the user's name
    std::optional<std::vector<std::uint64_t>> songs; // set: the user's item list
    // Set: a smart playlist's rules, "Smart Info" and "Smart Criteria", as the user made them.
    std::optional<std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>> smartRules;
    bool deleted = false;
};

struct StoredChanges {
    std::unordered_map<std::uint64_t, std::vector<SongValue>> songValues;
    std::unordered_set<std::uint64_t> hidden;
    std::vector<SongProperties> imported;  // in the order they were added
    std::vector<StoredPlaylist> playlists; // in the order they were first changed or made

    bool empty() const {
        return songValues.empty() && hidden.empty() && imported.empty() && playlists.empty();
    }
};

} // namespace quavera::store
