// Lyrics frames as taggers really write them: encodings that lie, UTF-16 with its mark, word by
// word SYLT, pieces cut short, and damaged frames ahead of the lyrics.
#include "app/lyrics/Id3v2Lyrics.h"

#include <gtest/gtest.h>

namespace {

using namespace quavera::lyrics;

// Takes the value apart from its highest requested byte down, so 200 in 4 bytes comes out as 00 00
// 00 C8. Bits above the requested width are dropped.
std::string bigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The header is ten bytes: the four-letter id, the size of the body alone as a plain 32-bit
// number, and two zero flag bytes. An empty body still gives a full header with size 0, which the
// damage cases rely on.
std::string frame(const std::string& id, const std::string& body) {
    return id + bigEndian(uint32_t(body.size()), 4) + std::string(2, '\0') + body;
}

// An ID3v2.3 tag of frames, with some padding after them.
std::string id3v2(const std::string& frames) {
    // The padding belongs to the tag, so it is added before the size is taken.
    const std::string body = frames + std::string(32, '\0');
    const uint32_t n = uint32_t(body.size());
    // Unlike the frame sizes, the tag size holds seven bits in each byte, with the top bit clear.
    // A body of 200 bytes is written as 00 00 01 48, since 200 is 1 * 128 + 72.
    const std::string size = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F),
                              char(n & 0x7F)};
    // The length of 6 is spelled out because the literal holds NUL bytes, at which a plain C
    // string would end.
    return std::string("ID3\x03\x00\x00", 6) + size + body;
}

const std::string kNul(1, '\0');

// The lone NUL ends an empty description. It is one byte wide, so this helper does not fit UTF-16,
// and the UTF-16 case below builds its frame by hand.
std::string uslt(char encoding, const std::string& text) {
    return frame("USLT", encoding + std::string("eng") + kNul + text);
}

// Time in milliseconds, lyrics content; each piece NUL-ended and followed by its time.
std::string sylt(const std::vector<std::pair<std::string, uint32_t>>& pieces, char format = 2) {
    // Encoding 3 is UTF-8, and format 2 means milliseconds while 1 means MPEG frames. The encoding
    // byte stands in a literal of its own because the "e" of "eng" would otherwise be read as a
    // further hex digit of the escape.
    std::string body = std::string("\x03") + "eng" + format + '\x01' + kNul;
    for (const auto& [text, ms] : pieces)
        body += text + kNul + bigEndian(ms, 4);
    return frame("SYLT", body);
}

Lyrics read(const std::string& tag) {
    return readId3v2Lyrics(reinterpret_cast<const uint8_t*>(tag.data()), tag.size());
}

std::vector<std::string> texts(const Lyrics& lyrics) {
    std::vector<std::string> out;
    for (const auto& line : lyrics.lines)
        out.push_back(line.text);
    return out;
}

// The encoding byte is only a hint: bytes marked Latin-1 that form valid UTF-8 are read as UTF-8,
// and the unknown value 7 still gives its words. In the UTF-16 case the description and the text
// each carry their own byte order mark.
TEST(Id3v2Lyrics, UsltInEveryEncoding) {
    // Little-endian "aü", a line feed and "b", two bytes for each character. The count of 8 keeps
    // the zero bytes in.
    const std::string utf16le = "\xFF\xFE" + std::string("a\0\xFC\0\n\0b\0", 8);
    struct {
        const char* name;
        std::string tag;
        std::vector<std::string> lines;
    } const cases[] = {
        {"Latin1",
         id3v2(uslt('\0', "Gr\xFC\xDF"
                          "e\nzwei")),
         {"Grüße", "zwei"}},
        {"Latin1ThatIsUtf8",
         id3v2(uslt('\0', "Gr\xC3\xBC\xC3\x9F"
                          "e")),
         {"Grüße"}},
        {"Utf16WithBom",
         id3v2(frame("USLT",
                     std::string("\x01") + "eng" + "\xFF\xFE" + std::string(2, '\0') + utf16le)),
         {"aü", "b"}},
        {"Utf8WithCrLf", id3v2(uslt('\x03', "one\r\ntwo\r\n")), {"one", "two"}},
        {"UnknownEncodingByte", id3v2(uslt('\x07', "words")), {"words"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(read(c.tag)), c.lines) << c.name;
}

TEST(Id3v2Lyrics, UsltHoldingLrcIsSynced) {
    // Stamps inside an unsynced frame are parsed as LRC, so "[00:02.00]b" becomes a line at 2000
    // ms rather than text with brackets.
    const Lyrics lyrics = read(id3v2(uslt('\x03', "[00:01.00]a\n[00:02.00]b")));
    ASSERT_TRUE(lyrics.synced());
    EXPECT_EQ(lyrics.lines[1], (LyricLine{2000, "b"}));
}

TEST(Id3v2Lyrics, SyltLinesAndWordByWord) {
    // No piece holds a line feed here, so each one is a line of its own. The times are out of
    // order on purpose: the result must be sorted.
    const Lyrics lines = read(id3v2(sylt({{"first", 1000}, {"third", 3000}, {"second", 2000}})));
    EXPECT_EQ(lines.lines,
              (std::vector<LyricLine>{{1000, "first"}, {2000, "second"}, {3000, "third"}}));

    // Once a piece holds a line feed, pieces are joined until the next one. A line takes the time
    // of its first piece: "Hel", "lo " and "you" make "Hello you" at 1000, and the line feed that
    // opens the next line is not kept.
    const Lyrics words = read(id3v2(
        sylt({{"Hel", 1000}, {"lo ", 1200}, {"you", 1400}, {"\nNext ", 2000}, {"line", 2300}})));
    EXPECT_EQ(words.lines, (std::vector<LyricLine>{{1000, "Hello you"}, {2000, "Next line"}}));
}

TEST(Id3v2Lyrics, SyncedFrameWinsWhereverItSits) {
    // The unsynced frame comes first, so a reader that stopped at the first lyrics it met would
    // fail here.
    const std::string tag = id3v2(uslt('\x03', "plain words") + sylt({{"timed", 500}}));
    EXPECT_EQ(read(tag).lines, (std::vector<LyricLine>{{500, "timed"}}));
}

// Each damaged frame must be passed over without losing the good one. Times counted in MPEG frames
// are not taken for milliseconds, so that SYLT gives way to the USLT. The piece "cut" has two of
// its four time bytes and is dropped, while "ok" before it stays. Cutting the tag at 20 bytes
// leaves the two ten-byte headers and no text.
TEST(Id3v2Lyrics, DamageCostsOnlyWhatIsDamaged) {
    struct {
        const char* name;
        std::string tag;
        std::vector<std::string> lines;
    } const cases[] = {
        {"EmptyFrameBefore", id3v2(frame("POPM", "") + uslt('\x03', "kept")), {"kept"}},
        {"TooShortUsltBefore", id3v2(frame("USLT", "\x03") + uslt('\x03', "kept")), {"kept"}},
        {"SyltInMpegFramesLeavesUslt",
         id3v2(sylt({{"frames", 40}}, 1) + uslt('\x03', "kept")),
         {"kept"}},
        {"SyltPieceCutBeforeItsTime",
         id3v2(frame("SYLT", std::string("\x03") + "eng\x02\x01" + kNul + "ok" + kNul +
                                 bigEndian(200, 4) + "cut" + kNul + std::string(2, '\0'))),
         {"ok"}},
        {"TagCutShortInsideTheFrame", id3v2(uslt('\x03', "lost")).substr(0, 20), {}},
        {"NotATag", "ID4 nonsense", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(read(c.tag)), c.lines) << c.name;
}

} // namespace
