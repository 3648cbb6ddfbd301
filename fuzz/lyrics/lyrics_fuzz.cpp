// Any bytes as an LRC file, as a whole ID3v2 tag and as USLT and SYLT frame bodies. Text made
// from them is valid UTF-8, and synced lines come out in time order.
#include "app/lyrics/Id3v2Lyrics.h"
#include "app/lyrics/LrcParser.h"
#include "app/lyrics/LyricsText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const quavera::lyrics::Lyrics& lyrics, bool utf8) {
    int64_t last = -1;
    for (const auto& line : lyrics.lines) {
        if (utf8 && !quavera::lyrics::isUtf8(line.text))
            std::abort();
        if (line.ms && *line.ms < last)
            std::abort();
        if (line.ms)
            last = *line.ms;
    }
    const int at = lyrics.lineAt(last);
    if (at < -1 || at >= static_cast<int>(lyrics.lines.size()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quavera::lyrics;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = textFromBytes(bytes);
    if (!isUtf8(text))
        std::abort();
    check(parseLrc(text), true);
    // TagLib decodes the frames' UTF-16 itself; only the order is checked there.
    check(readId3v2Lyrics(data, size), false);
    check(readUsltFrame(data, size), false);
    check(readSyltFrame(data, size), false);
    return 0;
}
