/*
 * Matches search text without regard to case and makes sort keys for names. SearchText folds the
 * searched text once, and foundIn then compares ASCII values byte by byte, folding only the others
 * through QString. isAscii chooses between these paths.
 */
#include "library/text_match.h"

#include <cstdint>
#include <cstring>

namespace quavera {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// needle is lower-case ASCII; hay is ASCII.
bool asciiContainsIgnoringCase(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) {
        return false;
    }
    // needle must not be empty; foundIn returns before calling here when it is. The size test
    // above also keeps the unsigned subtraction below from wrapping.
    const char first = needle[0];
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (asciiLower(hay[i]) != first) {
            continue;
        }
        std::size_t k = 1;
        while (k < needle.size() && asciiLower(hay[i + k]) == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            return true;
        }
    }
    return false;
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
        // Tests the top bit of eight bytes at once; a text of 10 bytes takes one such step and
        // leaves two for the loop below.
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

bool SearchText::foundIn(std::string_view value) const {
    if (folded_.isEmpty()) {
        return false;
    }
    if (isAscii(value)) {
        // A text that still holds non-ASCII characters after folding cannot occur in ASCII.
        return ascii_ && asciiContainsIgnoringCase(value, *ascii_);
    }
    // Both sides are decomposed, so "e" is found in "é", but "é" is not found in "e".
    return foldedForm(value).contains(folded_);
}

// Decomposing places "é" among the words in "e", because its first byte becomes that of "e";
// composed, it would sort after "z".
std::string sortKeyOf(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_D)
        .toStdString();
}

} // namespace quavera
