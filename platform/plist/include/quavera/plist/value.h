#pragma once
// Property-list values: the eight types of the XML property-list format.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quavera::plist {

class Value;
struct DictEntry;

using Array = std::vector<Value>;
// Dictionaries keep the order of the file; keys are unique (a repeated key's last value wins).
using Dict = std::vector<DictEntry>;

// Whole seconds since 1970-01-01T00:00:00Z; XML property lists carry no fractions.
struct Date {
    std::int64_t unixSeconds = 0;
    bool operator==(const Date&) const = default;
};

struct Data {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Data&) const = default;
};

class Value {
public:
    using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dict>;

    Value() : storage_(false) {}
    Value(bool b) : storage_(b) {}
    Value(int i) : storage_(std::int64_t{i}) {}
    Value(std::int64_t i) : storage_(i) {}
    Value(double d) : storage_(d) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(Date d) : storage_(d) {}
    Value(Data d) : storage_(std::move(d)) {}
    Value(Array a) : storage_(std::move(a)) {}
    Value(Dict d) : storage_(std::move(d)) {}

    template <typename T> bool is() const { return std::holds_alternative<T>(storage_); }
    template <typename T> const T* get() const { return std::get_if<T>(&storage_); }
    template <typename T> T* get() { return std::get_if<T>(&storage_); }
    const Storage& storage() const { return storage_; }

    bool operator==(const Value& other) const;

private:
    Storage storage_;
};

struct DictEntry {
    std::string key;
    Value value;
    bool operator==(const DictEntry&) const = default;
};

// The value under key, or nullptr.
const Value* find(const Dict& dict, std::string_view key);

// Sets key to value, replacing an existing entry in place.
void set(Dict& dict, std::string key, Value value);

} // namespace quavera::plist
