/*
 * Converts song property values to and from the integer, double and string the store keeps.
 */
#include "app/store/StoredChanges.h"

namespace quavera::store {

std::optional<StoredValue> storedValueOf(const PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<Number>(&value)) {
        // Both branches name StoredValue because a bare double and integer would meet as double,
        // and the integer would lose its type.
        return number->isReal() ? StoredValue(number->real()) : StoredValue(number->integer());
    }
    return std::nullopt;
}

PropertyValue propertyValueOf(const StoredValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return Number(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return Number(*d);
    }
    return std::get<std::string>(value);
}

} // namespace quavera::store
