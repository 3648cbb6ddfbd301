#include "app/library/TextMatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quavera {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool matchesAt(std::string_view hay, std::string_view needle, std::size_t at) {
    for (std::size_t k = 1; k < needle.size(); ++k) {
        if (asciiLower(hay[at + k]) != needle[k]) {
            return false;
        }
    }
    return true;
}

// Where needle (lower-case ASCII) occurs in hay ignoring ASCII case, from start; npos when not.
// hay may hold other UTF-8 characters: their bytes never equal ASCII ones.
std::size_t findAsciiIgnoringCase(std::string_view hay, std::string_view needle,
                                  std::size_t start) {
    if (needle.size() > hay.size()) {
        return std::string_view::npos;
    }
    const char first = needle[0];
    // For a letter, c | 0x20 equals it exactly for its two cases; other bytes it maps elsewhere
    // are weeded out by the full comparison.
    const bool letter = first >= 'a' && first <= 'z';
    const std::size_t last = hay.size() - needle.size();
    std::size_t i = start;
    // Eight candidate positions at a time: a byte equal to first makes a zero byte in x.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(first);
    const std::uint64_t fold = letter ? ones * 0x20 : 0;
    for (; i + 8 <= last + 1; i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, hay.data() + i, 8);
        const std::uint64_t x = (chunk | fold) ^ pattern;
        if (((x - ones) & ~x & (ones * 0x80)) == 0) {
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            const char c = letter ? static_cast<char>(hay[j] | 0x20) : hay[j];
            if (c == first && matchesAt(hay, needle, j)) {
                return j;
            }
        }
    }
    for (; i <= last; ++i) {
        const char c = letter ? static_cast<char>(hay[i] | 0x20) : hay[i];
        if (c == first && matchesAt(hay, needle, i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Characters outside ASCII whose case folding is plain ASCII, with that folding: only through
// them can an ASCII text match where its bytes do not occur.
struct AsciiFolding {
    std::string_view utf8;
    std::string_view folded;
};
constexpr AsciiFolding asciiFoldings[] = {
    {"\xC3\x9F", "ss"},     {"\xE1\xBA\x9E", "ss"},  {"\xC5\xBF", "s"},
    {"\xE2\x84\xAA", "k"},  {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},
    {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"},
    {"\xEF\xAC\x85", "st"}, {"\xEF\xAC\x86", "st"}};

// value with those characters replaced by their folding; nothing when it holds none.
std::optional<std::string> foldToAscii(std::string_view value) {
    std::optional<std::string> out;
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto lead = static_cast<unsigned char>(value[i]);
        if (lead != 0xC3 && lead != 0xC5 && lead != 0xE1 && lead != 0xE2 && lead != 0xEF) {
            continue;
        }
        for (const auto& f : asciiFoldings) {
            if (value.substr(i).starts_with(f.utf8)) {
                if (!out) {
                    out.emplace();
                }
                out->append(value, run, i - run);
                out->append(f.folded);
                i += f.utf8.size() - 1;
                run = i + 1;
                break;
            }
        }
    }
    if (out) {
        out->append(value, run);
    }
    return out;
}

bool startsCombiningMark(std::string_view s, std::size_t at) {
    if (at >= s.size() || static_cast<unsigned char>(s[at]) < 0x80) {
        return false;
    }
    const QString rest = QString::fromUtf8(
        s.data() + at, static_cast<qsizetype>(std::min<std::size_t>(4, s.size() - at)));
    return !rest.isEmpty() && rest.at(0).isMark();
}

// Full case folding ("ß" matches "ss"): upper-casing applies the one-to-many mappings that
// simple folding lacks.
QString foldedForm(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_D)
        .toUpper()
        .toCaseFolded();
}

} // namespace

bool isAscii(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    while (n >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        if (chunk & 0x8080808080808080ULL) {
            return false;
        }
        p += 8;
        n -= 8;
    }
    while (n--) {
        if (static_cast<unsigned char>(*p++) >= 0x80) {
            return false;
        }
    }
    return true;
}

SearchText::SearchText(std::string_view text) : folded_(foldedForm(text)) {
    const QByteArray utf8 = folded_.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (isAscii(bytes)) {
        ascii_ = std::string(bytes);
    }
}

bool SearchText::foundAscii(std::string_view value) const {
    for (std::size_t at = findAsciiIgnoringCase(value, *ascii_, 0); at != std::string_view::npos;
         at = findAsciiIgnoringCase(value, *ascii_, at + 1)) {
        if (!startsCombiningMark(value, at + ascii_->size())) {
            return true;
        }
    }
    return false;
}

// A match must end on a character boundary: "e" is not found in "é", whose decomposed form
// is "e" and a combining accent.
bool SearchText::foundIn(std::string_view value) const {
    if (folded_.isEmpty()) {
        return false;
    }
    if (ascii_) {
        if (foundAscii(value)) {
            return true;
        }
        if (isAscii(value)) {
            return false;
        }
        const auto folded = foldToAscii(value);
        return folded && foundAscii(*folded);
    }
    if (isAscii(value)) {
        // A text that still holds non-ASCII characters after folding cannot occur in ASCII.
        return false;
    }
    const QString folded = foldedForm(value);
    for (qsizetype at = folded.indexOf(folded_); at >= 0; at = folded.indexOf(folded_, at + 1)) {
        const qsizetype end = at + folded_.size();
        if (end >= folded.size() || !folded.at(end).isMark()) {
            return true;
        }
    }
    return false;
}

std::string sortKeyOf(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_D)
        .toStdString();
}

} // namespace quavera
