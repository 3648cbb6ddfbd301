/*
 * Converts bytes of unknown encoding to UTF-8, going from the surest evidence to the weakest: byte
 * order marks, the NUL pattern of the first two bytes, then UTF-8 validity. Latin-1 comes last
 * because it gives every byte a meaning and so cannot fail. The UTF-16 and Latin-1 converters both
 * write through one encoder, while text that is valid UTF-8 already is copied unchanged.
 */
#include "app/lyrics/LyricsText.h"

#include <cstdint>

namespace quavera::lyrics {

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate; fromUtf16 replaces those first. U+00E9
// takes the two-byte branch and gives C3 A9.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;

// A lone surrogate or a cut-off last byte becomes U+FFFD rather than ending the text.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](size_t i) {
        const auto hi = static_cast<uint8_t>(bytes[bigEndian ? i : i + 1]);
        const auto lo = static_cast<uint8_t>(bytes[bigEndian ? i + 1 : i]);
        return static_cast<uint32_t>(hi << 8 | lo);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        // A high surrogate needs a whole second unit behind it, hence i + 3.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, c >= 0xD800 && c < 0xE000 ? kReplacement : c);
    }
    if (i < bytes.size())
        appendUtf8(out, kReplacement);
    return out;
}

std::string fromLatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    // The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char b : bytes)
        appendUtf8(out, static_cast<uint8_t>(b));
    return out;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// UTF-16 text of the Latin alphabet has a NUL in every other byte.
bool looksLikeUtf16(std::string_view bytes, bool& bigEndian) {
    // Only the first pair is examined, so the text must begin with a character below U+0100 to be
    // recognised.
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    if (bytes[0] == 0 && bytes[1] != 0) {
        bigEndian = true;
        return true;
    }
    if (bytes[0] != 0 && bytes[1] == 0) {
        bigEndian = false;
        return true;
    }
    return false;
}

} // namespace

bool isUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        size_t more = 0;
        uint32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong two-byte forms, so they are refused here and the
        // overlong test below covers just the longer ones.
        if (b >= 0xC2 && b < 0xE0) {
            more = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            more = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            more = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i <= more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = c << 6 | (next & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, which fits in one byte, so it is refused.
        const bool overlong = (more == 2 && c < 0x800) || (more == 3 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            return false;
        i += more + 1;
    }
    return true;
}

std::string textFromBytes(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        const std::string_view text = bytes.substr(3);
        return isUtf8(text) ? std::string(text) : fromLatin1(text);
    }
    if (startsWith(bytes, "\xFF\xFE"))
        return fromUtf16(bytes.substr(2), false);
    if (startsWith(bytes, "\xFE\xFF"))
        return fromUtf16(bytes.substr(2), true);
    bool bigEndian = false;
    // Must precede the UTF-8 test: 61 00 is valid UTF-8 as well, and would keep its NUL.
    if (looksLikeUtf16(bytes, bigEndian))
        return fromUtf16(bytes, bigEndian);
    if (isUtf8(bytes))
        return std::string(bytes);
    return fromLatin1(bytes);
}

} // namespace quavera::lyrics
