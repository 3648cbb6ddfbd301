/*
 * Converts between the kinds of value a record can hold. textOf, numberOf and imageOf each return
 * their own kind as it is, convert the kinds they can read, and give an empty text, 0 or the empty
 * image for the others. Number::intValue narrows a number to 32 bits.
 */
#include "app/library/PropertyValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quavera {

std::int32_t Number::intValue() const {
    if (!real_) {
        // Only the low 32 bits stay: 4294967297 becomes 1.
        return static_cast<std::int32_t>(i_);
    }
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(d_)) {
        return 0;
    }
    if (d_ >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (d_ <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // In range by now, so the cast only drops the fraction: -2.7 gives -2.
    return static_cast<std::int32_t>(d_);
}

namespace {

std::string numberText(const Number& n) {
    if (!n.isReal()) {
        return std::to_string(n.integer());
    }
    char buf[64];
    // Gives the shortest text that reads back as the same value, whatever the locale.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n.real());
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Leading white space, then the longest number at the start; nothing readable gives 0.
Number numberFromText(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    // from_chars accepts neither leading white space nor a plus sign, so both are removed by hand.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    std::int64_t i = 0;
    auto [iend, iec] = std::from_chars(s.data(), s.data() + s.size(), i);
    double d = 0;
    auto [dend, dec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The real reading wins only if it uses more of the text: "12.5 s" gives 12.5, while "12"
    // stays an integer.
    if (dec == std::errc() && dend > iend) {
        return Number(d);
    }
    return iec == std::errc() ? Number(i) : Number(std::int64_t{0});
}

} // namespace

std::string textOf(const PropertyValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* n = std::get_if<Number>(&value)) {
        return numberText(*n);
    }
    if (const auto* img = std::get_if<Image>(&value)) {
        return img->name;
    }
    return {};
}

Number numberOf(const PropertyValue& value) {
    if (const auto* n = std::get_if<Number>(&value)) {
        return *n;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return numberFromText(*s);
    }
    return Number(std::int64_t{0});
}

Image imageOf(const PropertyValue& value) {
    if (const auto* img = std::get_if<Image>(&value)) {
        return *img;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return Image{*s};
    }
    return {};
}

} // namespace quavera
