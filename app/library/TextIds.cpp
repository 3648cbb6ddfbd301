/*
 * Numbers texts through an open-addressed hash table: a look-up steps from the slot its hash gives
 * until it meets the text or an empty slot.
 */
#include "app/library/TextIds.h"

#include <functional>

namespace quavera {

std::uint32_t TextIds::idOf(std::string_view text) {
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    // Masking stands in for a remainder because the slot count stays a power of two.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.idPlusOne == 0) {
            texts_.push_back(text);
            slot = {static_cast<std::uint32_t>(texts_.size()), hash};
            // At most half full, so that a look-up ends after a slot or two.
            if (2 * texts_.size() > slots_.size()) {
                // This replaces slots_, so slot dangles from here on.
                grow();
            }
            return static_cast<std::uint32_t>(texts_.size() - 1);
        }
        if (slot.hash == hash && texts_[slot.idPlusOne - 1] == text) {
            return slot.idPlusOne - 1;
        }
    }
}

void TextIds::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.idPlusOne == 0) {
            continue;
        }
        // Places change with the wider mask: hash 70 starts at slot 6 of 64, but at 70 of 128.
        std::size_t at = slot.hash & mask;
        while (slots_[at].idPlusOne != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }
}

} // namespace quavera
