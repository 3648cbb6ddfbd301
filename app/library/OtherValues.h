#pragma once
// Values a record holds under keys beyond its fixed ones (a cell edit may store any key).
// Almost every record has none, so they cost one null pointer.

#include "app/library/PropertyValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavera {

class OtherValues {
public:
    using Entries = std::vector<std::pair<std::string, PropertyValue>>;

    OtherValues() = default;
    OtherValues(const OtherValues& other);
    OtherValues& operator=(const OtherValues& other);
    OtherValues(OtherValues&&) noexcept = default;
    OtherValues& operator=(OtherValues&&) noexcept = default;

    // No value (std::monostate) for a key not held.
    PropertyValue value(std::string_view key) const;
    void setValue(std::string_view key, const PropertyValue& value);
    // Appends the keys held, in the order they were first stored.
    void appendKeys(std::vector<std::string>& keys) const;
    // Null when there are none.
    const Entries* entries() const { return entries_.get(); }

    bool operator==(const OtherValues& other) const;

private:
    std::unique_ptr<Entries> entries_;
};

} // namespace quavera
