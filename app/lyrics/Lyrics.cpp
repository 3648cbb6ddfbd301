/*
 * Answers whether any line is timed and which one a moment falls on, by scanning the lines from
 * the front.
 */
#include "app/lyrics/Lyrics.h"

#include <algorithm>

namespace quavera::lyrics {

bool Lyrics::synced() const {
    return std::any_of(lines.begin(), lines.end(), [](const LyricLine& l) { return l.ms; });
}

int Lyrics::lineAt(int64_t ms) const {
    int current = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].ms)
            continue;
        // Timed lines ascend, so no later one can match.
        if (*lines[i].ms > ms)
            break;
        current = static_cast<int>(i);
    }
    return current;
}

} // namespace quavera::lyrics
