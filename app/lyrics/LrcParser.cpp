/*
 * Reads LRC text, or plain text without stamps, into a list of lyric lines. parseLrc splits the
 * text, takes ID tags out, and turns each remaining line into one entry per time stamp, or a
 * single untimed entry. The entries are then sorted by time, shifted by the offset tag, and
 * stripped of blank untimed lines at both ends. The small readers work on string views into the
 * caller's text and take off what they consume.
 */
#include "app/lyrics/LrcParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace quavera::lyrics {

namespace {

constexpr std::array<std::string_view, 11> kIdTags = {"ar",     "al", "ti", "au",   "by", "length",
                                                      "offset", "re", "ve", "tool", "la"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Up to maxDigits digits at text's start, taken off it.
std::optional<int64_t> digits(std::string_view& text, size_t minDigits, size_t maxDigits) {
    size_t n = 0;
    while (n < text.size() && n < maxDigits && isDigit(text[n]))
        ++n;
    // On failure text is left as it was. Callers allow at most 7 digits, so the value cannot
    // overflow.
    if (n < minDigits)
        return std::nullopt;
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return value;
}

// "mm:ss", "mm:ss.x", "mm:ss.xx", "mm:ss.xxx", and the "mm:ss:xx" some tools write.
std::optional<int64_t> stampMs(std::string_view text) {
    const auto minutes = digits(text, 1, 4);
    if (!minutes || text.empty() || text[0] != ':')
        return std::nullopt;
    text.remove_prefix(1);
    const auto seconds = digits(text, 1, 2);
    if (!seconds || *seconds > 59)
        return std::nullopt;
    int64_t ms = (*minutes * 60 + *seconds) * 1000;
    if (text.empty())
        return ms;
    if (text[0] != '.' && text[0] != ':')
        return std::nullopt;
    text.remove_prefix(1);
    // Taken before the digits are read. As the fraction must use up the whole rest, this count is
    // 1 to 3 on success and a valid index into kScale. "01:02.5" gives 62000 + 5 * 100 = 62500,
    // and "01:02.05" gives 62000 + 5 * 10 = 62050.
    const size_t fractionDigits = text.size();
    const auto fraction = digits(text, 1, 3);
    if (!fraction || !text.empty())
        return std::nullopt;
    static constexpr int kScale[] = {0, 100, 10, 1};
    return ms + *fraction * kScale[fractionDigits];
}

// "[key:value]" filling the whole line, key one of LRC's ID tags.
bool readIdTag(std::string_view line, int64_t& offsetMs) {
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    const std::string_view inner = line.substr(1, line.size() - 2);
    const size_t colon = inner.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view key = inner.substr(0, colon);
    // Other bracketed lines, such as "[Chorus: all]", are not tags and stay in the lyrics.
    if (std::find(kIdTags.begin(), kIdTags.end(), key) == kIdTags.end())
        return false;
    if (key == "offset") {
        std::string_view value = inner.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        const bool negative = !value.empty() && value.front() == '-';
        if (!value.empty() && (value.front() == '-' || value.front() == '+'))
            value.remove_prefix(1);
        // An offset that is not a plain number leaves offsetMs alone, yet the line still counts as
        // a tag and is not shown.
        if (const auto ms = digits(value, 1, 7); ms && value.empty())
            offsetMs = negative ? -*ms : *ms;
    }
    return true;
}

// Enhanced LRC's "<mm:ss.xx>" word stamps taken out of a line's text.
std::string withoutWordStamps(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t open = text.find('<');
        const size_t close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos || !stampMs(text.substr(open + 1, close - open - 1))) {
            // A '<' that opens no stamp is kept and the search resumes just after it, so a real
            // stamp further on is still found: "I <3 you <00:12.00>now" becomes "I <3 you now".
            // Taking at least that one character also guarantees that the loop ends.
            const size_t keep = open == std::string_view::npos ? text.size() : open + 1;
            out.append(text.substr(0, keep));
            text.remove_prefix(keep);
            continue;
        }
        out.append(text.substr(0, open));
        text.remove_prefix(close + 1);
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

struct ParsedLine {
    std::vector<int64_t> stamps;
    std::string text;
};

ParsedLine parseLine(std::string_view line) {
    ParsedLine parsed;
    std::string_view rest = trimmed(line);
    // One line may carry several stamps: "[00:10.00][00:50.00]Chorus" gives 10000 and 50000 with
    // the text "Chorus". The first bracket that is no stamp ends the loop and stays in the text.
    while (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        const auto ms =
            close == std::string_view::npos ? std::nullopt : stampMs(rest.substr(1, close - 1));
        if (!ms)
            break;
        parsed.stamps.push_back(*ms);
        rest.remove_prefix(close + 1);
    }
    // A line whose first bracket is no stamp is all text, brackets and all.
    parsed.text = withoutWordStamps(parsed.stamps.empty() ? trimmed(line) : trimmed(rest));
    return parsed;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        // "\r\n" counts as one break; otherwise each pair would add an empty line. Real empty
        // lines are kept, as they separate verses.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

struct Placed {
    int64_t key; // the line's time, or that of the timed line before it
    LyricLine line;
};

void trimBlankEnds(std::vector<LyricLine>& lines) {
    // A line with a time is kept even when its text is empty; only untimed ones count as blank.
    const auto blank = [](const LyricLine& l) { return !l.ms && l.text.empty(); };
    while (!lines.empty() && blank(lines.back()))
        lines.pop_back();
    const auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    lines.erase(lines.begin(), first);
}

} // namespace

Lyrics parseLrc(std::string_view text) {
    // A byte order mark left in place would hide the '[' of the first line, and its tag or stamp
    // would be read as words.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int64_t offsetMs = 0;
    std::vector<Placed> placed;
    // Stamps are never negative, so -1 keeps untimed lines that come before the first stamp at the
    // top.
    int64_t lastKey = -1;
    for (const std::string_view raw : splitLines(text)) {
        if (readIdTag(trimmed(raw), offsetMs))
            continue;
        ParsedLine line = parseLine(raw);
        if (line.stamps.empty()) {
            placed.push_back({lastKey, {std::nullopt, std::move(line.text)}});
            continue;
        }
        // An untimed line sorts with the first stamp of the timed line above it. If "(ah)" follows
        // a line stamped 10000 and 50000, it lands after the 10000 copy, and the stable sort keeps
        // it behind that copy.
        lastKey = line.stamps.front();
        for (const int64_t stamp : line.stamps)
            placed.push_back({stamp, {stamp, line.text}});
    }
    // Sorting by time puts each line sung more than once at every moment it is sung.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.key < b.key; });
    Lyrics lyrics;
    lyrics.lines.reserve(placed.size());
    // A positive offset shows the words earlier.
    for (Placed& p : placed) {
        // Applied after the whole text is read, so the offset tag may stand anywhere. Times stop
        // at 0: 1000 with an offset of 1500 gives 0. One shift for all lines, even with that
        // limit, cannot upset the sorted order.
        if (p.line.ms)
            p.line.ms = std::max<int64_t>(0, *p.line.ms - offsetMs);
        lyrics.lines.push_back(std::move(p.line));
    }
    trimBlankEnds(lyrics.lines);
    return lyrics;
}

} // namespace quavera::lyrics
