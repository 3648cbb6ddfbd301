#pragma once
// Text comparison for search and sort, over UTF-8, for every script. Texts that differ only
// in Unicode normalisation (composed "é" and "e" + combining accent, as Mac-made paths hold
// them) are treated as the same text, as the toolkit's string operations do.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace quavera {

// A search text, prepared once: matches a value that contains it, ignoring case.
class SearchText {
public:
    explicit SearchText(std::string_view text);

    bool empty() const { return folded_.isEmpty(); }
    bool foundIn(std::string_view value) const;

private:
    bool foundAscii(std::string_view value) const;

    QString folded_;                   // decomposed and case-folded
    std::optional<std::string> ascii_; // the same, when it is plain ASCII (lower case)
};

// The form of text that sorts by character: text itself when it is ASCII, else its
// decomposed (NFD) form. Comparing sort keys byte by byte orders by code point, case
// sensitively, every upper-case ASCII letter before every lower-case one.
std::string sortKeyOf(std::string_view text);
bool isAscii(std::string_view text);

} // namespace quavera
