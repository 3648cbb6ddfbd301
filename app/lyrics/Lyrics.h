#pragma once
// The words of a song as the Lyrics panel shows them: lines of text, each with the moment it is
// sung when the lyrics are synced.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavera::lyrics {

struct LyricLine {
    std::optional<int64_t> ms; // empty in unsynced lyrics and for a line no stamp could be read on
    std::string text;          // UTF-8

    bool operator==(const LyricLine&) const = default;
};

struct Lyrics {
    // Synced lines in time order; a line without a time keeps its place among them.
    std::vector<LyricLine> lines;

    bool empty() const { return lines.empty(); }
    bool synced() const;
    // The line sung at ms: the last timed line at or before it; -1 before the first.
    int lineAt(int64_t ms) const;

    bool operator==(const Lyrics&) const = default;
};

} // namespace quavera::lyrics
