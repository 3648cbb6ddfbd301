/*
 * Holds extra key and value pairs in a vector allocated on the first store and searched from the
 * front, which suits a handful of keys.
 */
#include "app/library/OtherValues.h"

namespace quavera {

OtherValues::OtherValues(const OtherValues& other)
    : entries_(other.entries_ ? std::make_unique<Entries>(*other.entries_) : nullptr) {}

OtherValues& OtherValues::operator=(const OtherValues& other) {
    if (this != &other) {
        // The copy is complete before the old entries are released, so a failed allocation leaves
        // this object as it was.
        entries_ = other.entries_ ? std::make_unique<Entries>(*other.entries_) : nullptr;
    }
    return *this;
}

PropertyValue OtherValues::value(std::string_view key) const {
    if (entries_) {
        for (const auto& [name, value] : *entries_) {
            if (name == key) {
                return value;
            }
        }
    }
    return std::monostate{};
}

void OtherValues::setValue(std::string_view key, const PropertyValue& value) {
    if (!entries_) {
        entries_ = std::make_unique<Entries>();
    }
    for (auto& [name, held] : *entries_) {
        if (name == key) {
            // Overwriting in place keeps each key unique and in its first position. Storing
            // std::monostate does not remove the key; appendKeys still lists it.
            held = value;
            return;
        }
    }
    entries_->emplace_back(std::string(key), value);
}

void OtherValues::appendKeys(std::vector<std::string>& keys) const {
    if (entries_) {
        for (const auto& entry : *entries_) {
            keys.push_back(entry.first);
        }
    }
}

bool OtherValues::operator==(const OtherValues& other) const {
    if (!entries_ || !other.entries_) {
        return !entries_ && !other.entries_;
    }
    // Order counts: the same pairs stored in a different order compare unequal.
    return *entries_ == *other.entries_;
}

} // namespace quavera
