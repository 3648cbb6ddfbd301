#include "ITunesGapless.h"

#include <charconv>
#include <vector>

namespace quavera {

std::optional<ITunesGapless> parseITunesGapless(std::string_view text) {
    std::vector<uint64_t> words;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end && words.size() < 4) {
        while (at < end && *at == ' ')
            ++at;
        if (at == end)
            break;
        uint64_t word = 0;
        const auto [next, error] = std::from_chars(at, end, word, 16);
        if (error != std::errc() || (next < end && *next != ' '))
            return std::nullopt;
        words.push_back(word);
        at = next;
    }
    // Delay and padding are a few codec frames at most; larger words are not a gap record.
    if (words.size() < 4 || words[1] > 1u << 16 || words[2] > 1u << 16 || words[3] == 0 ||
        words[3] > uint64_t(INT32_MAX))
        return std::nullopt;
    return ITunesGapless{int(words[1]), int(words[2]), int64_t(words[3])};
}

} // namespace quavera
