#pragma once
// The values a song or playlist record holds under its keys, and the keys themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quavera {

namespace key {
inline constexpr std::string_view i = "i";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view artist = "artist";
inline constexpr std::string_view album = "album";
inline constexpr std::string_view fpath = "fpath";
inline constexpr std::string_view size = "size";
inline constexpr std::string_view time = "time";
inline constexpr std::string_view trackID = "Track ID";
inline constexpr std::string_view rating = "rating";
inline constexpr std::string_view img = "img";
inline constexpr std::string_view pname = "pname";
inline constexpr std::string_view entries = "entries";
} // namespace key

namespace image {
inline constexpr std::string_view library = "library";
inline constexpr std::string_view playlist = "playlist";
inline constexpr std::string_view folder = "folder";
inline constexpr std::string_view smartPlaylist = "smartplaylist";
} // namespace image

// A named image of the application's resources; an empty name is the empty image (no picture).
// The picture is looked up by name at each use, so a skin can replace it.
struct Image {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const Image&) const = default;
};

// A number as the library file gives it: an integer or a floating-point value.
class Number {
public:
    constexpr Number() = default;
    constexpr Number(std::int64_t i) : i_(i) {}
    constexpr Number(int i) : i_(i) {}
    constexpr Number(double d) : d_(d), real_(true) {}

    bool isReal() const { return real_; }
    std::int64_t integer() const { return real_ ? 0 : i_; }
    double real() const { return real_ ? d_ : static_cast<double>(i_); }
    // The value as a 32-bit integer: integers keep their low 32 bits, reals are truncated
    // and held to the 32-bit range.
    std::int32_t intValue() const;

    bool operator==(const Number& o) const {
        return real_ == o.real_ && (real_ ? d_ == o.d_ : i_ == o.i_);
    }

private:
    union {
        std::int64_t i_ = 0;
        double d_;
    };
    bool real_ = false;
};

// A playlist item: a dictionary holding "Track ID" (or lacking it; such an item reads as 0).
struct TrackItem {
    std::optional<Number> trackID;
    std::int32_t intValue() const { return trackID ? trackID->intValue() : 0; }
    bool operator==(const TrackItem&) const = default;
};
using TrackItems = std::vector<TrackItem>;

// The value stored under one key of a record; std::monostate is "no value".
using PropertyValue = std::variant<std::monostate, std::string, Number, Image, TrackItems>;

// Conversions used when a value of another type is stored under a key of fixed type: text
// of numbers, numbers read from the start of a text (as a toolkit's intValue/doubleValue).
std::string textOf(const PropertyValue& value);
Number numberOf(const PropertyValue& value);
Image imageOf(const PropertyValue& value);

} // namespace quavera
