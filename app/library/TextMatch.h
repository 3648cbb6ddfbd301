#pragma once
// Text matching for search, over UTF-8, for every script. Texts that differ only in Unicode
// normalisation (composed "é" and "e" + combining accent, as Mac-made paths hold them), in case
// or in accents ("zoe" and "Zoë", "ete" and "Été") are treated as the same text.

#include <string>
#include <string_view>

namespace quavera {

// The form in which texts are compared: decomposed (NFD), fully case-folded ("ß" becomes
// "ss") and without accents, as UTF-8. Songs keep theirs, so a search folds only its own text.
std::string searchFoldOf(std::string_view text);
// The same form, added to the end of out.
void appendSearchFold(std::string_view text, std::string& out);

// A search text, prepared once: matches a folded value that contains it, ignoring case.
class SearchText {
public:
    explicit SearchText(std::string_view text);

    bool empty() const { return folded_.empty(); }
    // folded: searchFoldOf forms of one or more values, each ended by '\0'. A match ends on
    // a character boundary: a letter is not found where a mark that is kept follows it.
    bool foundInFolded(std::string_view folded) const;

private:
    std::string folded_;
};

bool isAscii(std::string_view text);

} // namespace quavera
