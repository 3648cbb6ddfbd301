#pragma once
// The "Persistent ID" by which iTunes knows a song, a playlist or a library: 64 bits written
// as 16 hexadecimal digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavera {

// 1 to 16 hexadecimal digits, either case; anything else is no persistent ID.
std::optional<std::uint64_t> parsePersistentID(std::string_view text);
// 16 upper-case hexadecimal digits, as iTunes writes them.
std::string formatPersistentID(std::uint64_t id);
// A new random persistent ID, never 0, for a song or playlist made in Quavera.
std::uint64_t newPersistentID();

} // namespace quavera
