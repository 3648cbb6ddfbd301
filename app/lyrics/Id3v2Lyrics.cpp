#include "app/lyrics/Id3v2Lyrics.h"

#include "app/import/Id3v2Frames.h"
#include "app/lyrics/LrcParser.h"
#include "app/lyrics/LyricsText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quavera::lyrics {

namespace {

constexpr uint8_t kSyltMilliseconds = 2;

bool isWide(uint8_t encoding) {
    return encoding == 1 || encoding == 2;
}

// Frames that say Latin-1 (or name no encoding at all) often hold UTF-8 or UTF-16 from tools
// that ignored the encoding byte; their bytes are judged by what they are.
std::string frameText(const uint8_t* data, size_t size, uint8_t encoding, size_t* used) {
    if (encoding >= 1 && encoding <= 3)
        return importer::id3v2Text(data, size, encoding, used);
    size_t end = 0;
    while (end < size && data[end] != 0)
        ++end;
    if (used)
        *used = std::min(size, end + 1);
    return textFromBytes(std::string_view(reinterpret_cast<const char*>(data), end));
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void append(Lyrics& lyrics, int64_t ms, std::string text, bool startsLine) {
    if (startsLine || lyrics.lines.empty())
        lyrics.lines.push_back({ms, std::move(text)});
    else
        lyrics.lines.back().text += text;
}

} // namespace

Lyrics readUsltFrame(const uint8_t* body, size_t size) {
    if (size < 5)
        return {};
    const uint8_t encoding = body[0];
    size_t used = 0;
    frameText(body + 4, size - 4, encoding, &used); // the description
    const size_t start = 4 + used;
    if (start >= size)
        return {};
    // The text runs to the frame's end; a NUL there ends it, a wide one in wide encodings.
    size_t textSize = size - start;
    if (isWide(encoding))
        textSize -= textSize % 2;
    return parseLrc(frameText(body + start, textSize, encoding, nullptr));
}

Lyrics readSyltFrame(const uint8_t* body, size_t size) {
    if (size < 6 || body[4] != kSyltMilliseconds)
        return {};
    const uint8_t encoding = body[0];
    size_t used = 0;
    frameText(body + 6, size - 6, encoding, &used);
    size_t pos = 6 + used;
    // Pieces that begin with a line break are syllables or words joined into lines; without
    // any, each piece is a line of its own.
    bool wordByWord = false;
    struct Piece {
        int64_t ms;
        std::string text;
    };
    std::vector<Piece> pieces;
    while (pos < size) {
        const std::string text = frameText(body + pos, size - pos, encoding, &used);
        if (size - pos < used + 4)
            break; // a piece cut off before its time
        pieces.push_back({bigEndian32(body + pos + used), text});
        wordByWord = wordByWord || (!text.empty() && (text[0] == '\n' || text[0] == '\r'));
        pos += used + 4;
    }
    Lyrics lyrics;
    for (Piece& piece : pieces) {
        const bool newLine =
            !wordByWord || piece.text.empty() || piece.text[0] == '\n' || piece.text[0] == '\r';
        const size_t breaks = piece.text.find_first_not_of("\r\n");
        std::string text = breaks == std::string::npos ? std::string() : piece.text.substr(breaks);
        append(lyrics, piece.ms, std::move(text), newLine);
    }
    // The pieces should come in time order; a tool that wrote them otherwise is forgiven.
    std::stable_sort(lyrics.lines.begin(), lyrics.lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return *a.ms < *b.ms; });
    return lyrics;
}

Lyrics readId3v2Lyrics(const uint8_t* tag, size_t size) {
    Lyrics synced;
    Lyrics unsynced;
    importer::forEachId3v2Frame(tag, size,
                                [&](const std::string& id, const uint8_t* body, size_t bodySize) {
                                    if (!synced.empty())
                                        return;
                                    if (id == "SYLT" || id == "USLT") {
                                        Lyrics read = id == "SYLT" ? readSyltFrame(body, bodySize)
                                                                   : readUsltFrame(body, bodySize);
                                        if (read.synced())
                                            synced = std::move(read);
                                        else if (unsynced.empty())
                                            unsynced = std::move(read);
                                    }
                                });
    return synced.empty() ? unsynced : synced;
}

} // namespace quavera::lyrics
