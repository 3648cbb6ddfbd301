#include "app/library/TextMatch.h"

#include <QChar>
#include <QString>
#include <array>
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

namespace {

// The accents people leave out when they type a name: the combining marks of the Latin, Greek
// and Cyrillic scripts, Hebrew points and Arabic vowel signs. Marks that make another letter
// elsewhere (kana's voicing marks, the vowel signs of Indic scripts) are kept.
bool isAccent(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x591 && c <= 0x5C7 && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6) ||
           (c >= 0x610 && c <= 0x61A) || (c >= 0x64B && c <= 0x65F) || c == 0x670;
}

// Latin letters that carry their accent in themselves, not as a mark that decomposition
// separates, and are typed as the plain letters: "oystein" finds "Øystein", "lodz" "Łódź".
void appendPlainLetter(QChar c, QString& out) {
    switch (c.unicode()) {
    case u'æ':
        out += QLatin1String("ae");
        return;
    case u'œ':
        out += QLatin1String("oe");
        return;
    case u'ø':
        out += u'o';
        return;
    case u'ł':
        out += u'l';
        return;
    case u'đ':
        out += u'd';
        return;
    case u'ħ':
        out += u'h';
        return;
    default:
        out += c;
    }
}

// Upper-casing first applies the one-to-many mappings ("ß" to "SS") that simple case folding
// lacks.
std::string foldedByToolkit(std::string_view text) {
    const QString folded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                               .normalized(QString::NormalizationForm_D)
                               .toUpper()
                               .toCaseFolded();
    // Every accent lies in the Basic Multilingual Plane: a surrogate is never one.
    QString plain;
    plain.reserve(folded.size());
    for (const QChar c : folded) {
        if (!isAccent(c.unicode())) {
            appendPlainLetter(c, plain);
        }
    }
    return plain.toStdString();
}

// Below U+0250 (the Latin letters of European names) every character folds on its own: none
// is a combining mark, so the form of a text is its characters' forms one after another.
// Those are made once by the toolkit and looked up after.
constexpr char32_t kLatinEnd = 0x250;

const std::array<std::string, kLatinEnd>& latinFolds() {
    static const std::array<std::string, kLatinEnd> folds = [] {
        std::array<std::string, kLatinEnd> made;
        for (char32_t c = 0x80; c < kLatinEnd; ++c) {
            const char utf8[] = {static_cast<char>(0xC0 | (c >> 6)),
                                 static_cast<char>(0x80 | (c & 0x3F))};
            made[c] = foldedByToolkit(std::string_view(utf8, 2));
        }
        return made;
    }();
    return folds;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The form of text added to out when its characters are ASCII or Latin letters; false, with
// out as it was, otherwise.
bool appendLatinFold(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    const auto& folds = latinFolds();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(asciiLower(static_cast<char>(byte)));
            continue;
        }
        // Two-byte characters up to U+024F: lead bytes 0xC2 to 0xC9.
        if (byte < 0xC2 || byte > 0xC9 || i + 1 >= text.size() ||
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80) {
            out.resize(start);
            return false;
        }
        out += folds[((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu)];
        ++i;
    }
    return true;
}

} // namespace

void appendSearchFold(std::string_view text, std::string& out) {
    if (isAscii(text)) {
        const std::size_t at = out.size();
        out.append(text);
        for (std::size_t i = at; i < out.size(); ++i) {
            out[i] = asciiLower(out[i]);
        }
        return;
    }
    if (!appendLatinFold(text, out)) {
        out += foldedByToolkit(text);
    }
}

std::string searchFoldOf(std::string_view text) {
    std::string folded;
    appendSearchFold(text, folded);
    return folded;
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
