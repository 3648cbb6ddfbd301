#include "app/library/TextMatch.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <cstring>

namespace quavera {

namespace {

// The code point that starts at s[at] (a UTF-8 lead byte of a multi-byte character).
char32_t codePointAt(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length && at + k < s.size(); ++k) {
        c = (c << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3Fu);
    }
    return c;
}

bool startsCombiningMark(std::string_view s, std::size_t at) {
    return at < s.size() && static_cast<unsigned char>(s[at]) >= 0xC0 &&
           QChar::isMark(codePointAt(s, at));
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

std::string searchFoldOf(std::string_view text) {
    if (isAscii(text)) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + ('a' - 'A'));
            }
        }
        return folded;
    }
    // Upper-casing first applies the one-to-many mappings ("ß" to "SS") that simple case
    // folding lacks.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_D)
        .toUpper()
        .toCaseFolded()
        .toStdString();
}

SearchText::SearchText(std::string_view text) : folded_(searchFoldOf(text)) {}

bool SearchText::foundInFolded(std::string_view folded) const {
    // Values are ended by '\0': a text holding one would match across two values.
    if (folded_.empty() || folded_.find('\0') != std::string::npos) {
        return false;
    }
    // Finding the first byte by memchr beats memmem on these short values.
    for (std::size_t at = folded.find(folded_); at != std::string_view::npos;
         at = folded.find(folded_, at + 1)) {
        if (!startsCombiningMark(folded, at + folded_.size())) {
            return true;
        }
    }
    return false;
}

} // namespace quavera
