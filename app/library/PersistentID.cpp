/*
 * Converts persistent IDs between hexadecimal text and 64-bit numbers, and draws new ones at
 * random.
 */
#include "app/library/PersistentID.h"

#include <charconv>
#include <random>

namespace quavera {

std::optional<std::uint64_t> parsePersistentID(std::string_view text) {
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    // Parsing stops at the first character that is not a digit, so "12G4" would pass as 0x12
    // without the check on end.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return id;
}

std::string formatPersistentID(std::uint64_t id) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(16, '0');
    // Fills from the last digit backwards, so 0x1F gives 000000000000001F.
    for (int i = 15; i >= 0; --i, id >>= 4) {
        text[static_cast<std::size_t>(i)] = digits[id & 0xF];
    }
    return text;
}

std::uint64_t newPersistentID() {
    // One generator per thread, seeded on first use, needs no lock.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t id = 0;
    while (id == 0) {
        id = generator();
    }
    return id;
}

} // namespace quavera
