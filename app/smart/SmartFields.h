#pragma once
// What each field of a rule is: its name and the kind of value it compares.

#include <cstdint>
#include <string_view>

namespace quavera::smart {

enum class ValueKind {
    Text,
    Number,
    Date,      // Mac seconds
    Boolean,   // from value 0 or 1
    Rating,    // 0 to 100
    Playlist,  // a persistent ID
    MediaKind, // a bit mask
};

struct FieldInfo {
    std::uint32_t id;
    std::string_view name;
    ValueKind kind;
};

// Null for a field id not known here.
const FieldInfo* fieldInfo(std::uint32_t id);

} // namespace quavera::smart
