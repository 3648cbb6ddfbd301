// Lyrics text in the encodings files really come in, always made valid UTF-8.
#include "app/lyrics/LyricsText.h"

#include <gtest/gtest.h>

namespace {

using quavera::lyrics::isUtf8;
using quavera::lyrics::textFromBytes;

// A UTF-8 mark is dropped even when Latin-1 follows it, and UTF-16 without a mark is known by its
// zero bytes. The units D83D and DE00 join into one character of four UTF-8 bytes. A surrogate
// without its partner and a single byte left at the end each become U+FFFD, so nothing invalid
// gets through.
TEST(LyricsText, EveryEncodingBecomesUtf8) {
    // The length is given because a view made from the literal alone would be empty.
    const std::string_view nul("\0", 1);
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } const cases[] = {
        {"Utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße"},
        {"Utf8WithBom",
         "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße"},
        {"Latin1",
         "Gr\xFC\xDF"
         "e",
         "Grüße"},
        {"BomThenLatin1",
         "\xEF\xBB\xBFGr\xFC\xDF"
         "e",
         "Grüße"},
        {"Utf16LeWithBom",
         std::string("\xFF\xFE"
                     "a") +
             std::string(nul) + "\xFC" + std::string(nul),
         "aü"},
        {"Utf16BeWithBom",
         std::string("\xFE\xFF") + std::string(nul) + "a" + std::string(nul) + "\xFC", "aü"},
        {"Utf16LeWithoutBom", std::string("[") + std::string(nul) + "0" + std::string(nul), "[0"},
        {"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"Utf16LoneSurrogateAndOddByte",
         std::string("\xFF\xFE\x3D\xD8"
                     "a",
                     5),
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        const std::string text = textFromBytes(c.bytes);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_TRUE(isUtf8(text)) << c.name;
    }
}

TEST(LyricsText, Utf8IsCheckedStrictly) {
    EXPECT_TRUE(isUtf8("plain \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // In order: "/" written too long in two and in three bytes, a surrogate, a value above
    // U+10FFFF, a sequence cut short, a continuation byte with no start, and a byte that UTF-8
    // never uses.
    for (const std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                  "\xE2\x82", "\x80", "\xFF"})
        EXPECT_FALSE(isUtf8(bad)) << bad;
}

} // namespace
