/*
 * Compares property list values and gives keyed access to a Dict by linear search, so entries keep
 * their order: set replaces in place or appends.
 */
#include "quavera/plist/Value.h"

namespace quavera::plist {

bool Value::operator==(const Value& other) const {
    return storage_ == other.storage_;
}

// The result points into dict and must not outlive it.
const Value* find(const Dict& dict, std::string_view key) {
    for (const auto& entry : dict) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

void set(Dict& dict, std::string key, Value value) {
    for (auto& entry : dict) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    dict.push_back({std::move(key), std::move(value)});
}

} // namespace quavera::plist
