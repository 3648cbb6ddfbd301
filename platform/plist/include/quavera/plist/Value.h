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

    // Defined below, once DictEntry is complete: building the variant needs every alternative.
    Value();
    Value(bool b);
    Value(int i);
    Value(std::int64_t i);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(Date d);
    Value(Data d);
    Value(Array a);
    Value(Dict d);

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

inline Value::Value() : storage_(false) {}
inline Value::Value(bool b) : storage_(b) {}
inline Value::Value(int i) : storage_(std::int64_t{i}) {}
inline Value::Value(std::int64_t i) : storage_(i) {}
inline Value::Value(double d) : storage_(d) {}
inline Value::Value(const char* s) : storage_(std::string(s)) {}
inline Value::Value(std::string s) : storage_(std::move(s)) {}
inline Value::Value(Date d) : storage_(d) {}
inline Value::Value(Data d) : storage_(std::move(d)) {}
inline Value::Value(Array a) : storage_(std::move(a)) {}
inline Value::Value(Dict d) : storage_(std::move(d)) {}

// The value under key, or nullptr.
const Value* find(const Dict& dict, std::string_view key);

// Sets key to value, replacing an existing entry in place.
void set(Dict& dict, std::string key, Value value);

} // namespace quavera::plist
