/*
 * Converts property list element text to typed values and back, and checks UTF-8. Numbers and
 * dates are trimmed and must then be consumed to the last character, or the result is nullopt;
 * base64 skips whitespace wherever it stands. Dates travel as seconds since 1970 through a pair of
 * inverse calendar functions. decodeReference passes numeric references on to appendCodePoint,
 * which does the UTF-8 encoding. The functions keep no mutable state between calls.
 */
#include "Text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quavera::plist::detail {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the year's end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil, again with years that start in March. For z = -1 it finds era 4, doe
// 135079, yoe 369, doy 305 and mp 9, which is 1969-12-31.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Does no bounds check, so the caller must ensure that at + n lies within s. After a failure out
// may hold part of the number.
bool digits(std::string_view s, std::size_t at, std::size_t n, unsigned& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

constexpr std::array<std::int8_t, 256> base64Table() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) {
        v = -1;
    }
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}

} // namespace

// Rejection happens before the first write, so out is unchanged on false. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
bool appendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return true;
}

std::size_t decodeReference(std::string_view text, std::string& out) {
    const std::size_t semi = text.find(';', 1);
    // Leaves at most 11 characters for the body, enough for #x0010FFFF, so an ampersand with a
    // distant semicolon is not taken for a reference.
    if (semi == std::string_view::npos || semi > 12) {
        return 0;
    }
    const std::string_view body = text.substr(1, semi - 1);
    static constexpr std::pair<std::string_view, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, ch] : named) {
        if (body == name) {
            out.push_back(ch);
            return semi + 1;
        }
    }
    // The size test also protects the read of body[1] below.
    if (body.size() < 2 || body[0] != '#') {
        return 0;
    }
    const bool hex = body[1] == 'x';
    const std::string_view number = body.substr(hex ? 2 : 1);
    std::uint32_t cp = 0;
    auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), cp, hex ? 16 : 10);
    // Trailing characters after the digits make the reference malformed. For &#x41; semi is 5 and
    // number is 41, so cp is 65, an A is appended and 6 is returned.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        return 0;
    }
    return appendCodePoint(out, cp) ? semi + 1 : 0;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A bare 0x is too short to count as hex; it is parsed as decimal and fails at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Held unsigned because the magnitude of INT64_MIN is one more than INT64_MAX. Parsing into an
    // unsigned type also rejects a second minus sign.
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) {
            return std::nullopt;
        }
        // Unsigned negation cannot overflow: a magnitude of 2^63 maps to itself and converts to
        // INT64_MIN.
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    std::string_view s = trim(text);
    // from_chars accepts a leading minus but not a plus. Dropping the plus lets the +infinity
    // produced by realText be read back, since from_chars knows infinity and nan.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
    }
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// The one form property lists write: YYYY-MM-DDTHH:MM:SSZ.
std::optional<Date> parseDate(std::string_view text) {
    const std::string_view s = trim(text);
    // The length is tested first, so the fixed indexes here and the offsets given to digits stay
    // in range.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':' || s[19] != 'Z') {
        return std::nullopt;
    }
    unsigned y, mo, d, h, mi, se;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) ||
        !digits(s, 11, 2, h) || !digits(s, 14, 2, mi) || !digits(s, 17, 2, se)) {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; the sum below then lands on the first second of
    // the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) {
        return std::nullopt;
    }
    const std::int64_t days = daysFromCivil(y, mo, d);
    return Date{days * 86400 + h * 3600 + mi * 60 + se};
}

std::optional<Data> parseBase64(std::string_view text) {
    static constexpr auto table = base64Table();
    Data data;
    data.bytes.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        // After the first padding character only whitespace and further padding may follow;
        // another alphabet character fails the test below.
        if (c == '=') {
            padding = true;
            continue;
        }
        // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0 || padding) {
            return std::nullopt;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // acc holds the bits not yet output. For TQ== the values 19 and 16 give acc 1232 with 12
        // bits; 1232 >> 4 yields byte 77, and 4 bits remain that are never output.
        if (bits >= 8) {
            bits -= 8;
            data.bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return data;
}

std::string formatDate(Date date) {
    std::int64_t days = date.unixSeconds / 86400;
    std::int64_t rest = date.unixSeconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow from the day. For -1,
    // rest becomes 86399 and days -1, giving 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buf;
}

std::string encodeBase64(const Data& data) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    const auto& b = data.bytes;
    // Packs up to three bytes into 24 bits and emits four characters, with padding in place of
    // absent bytes. The single byte 0x4D gives indexes 19 and 16, hence TQ==.
    for (std::size_t i = 0; i < b.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{b[i]} << 16) |
                                (i + 1 < b.size() ? std::uint32_t{b[i + 1]} << 8 : 0) |
                                (i + 2 < b.size() ? std::uint32_t{b[i + 2]} : 0);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < b.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < b.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

} // namespace quavera::plist::detail

namespace quavera::plist {

// Empty text is valid, and so are NUL bytes, although appendCodePoint refuses code point 0.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t chunk;
            // memcpy avoids an unaligned read. The mask tests the top bit of all eight bytes, so
            // byte order does not matter.
            std::memcpy(&chunk, s + i, 8);
            if (chunk & 0x8080808080808080ULL) {
                break;
            }
            i += 8;
        }
        if (i >= n) {
            break;
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // Lead bytes C0 and C1 could only start overlong forms, so they fall through to the
        // rejection, as do stray continuation bytes and F5 upward.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop, which would otherwise read past the end on a truncated
        // sequence.
        if (i + len > n) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += len;
    }
    return true;
}

} // namespace quavera::plist
