// LRC as real files have it: stamps of every precision, several on a line, an offset, ID tags,
// word stamps, and lines that only look like stamps, which stay as text.
#include "app/lyrics/LrcParser.h"

#include <gtest/gtest.h>

namespace {

using quavera::lyrics::LyricLine;
using quavera::lyrics::Lyrics;
using quavera::lyrics::parseLrc;

LyricLine at(int64_t ms, std::string text) {
    return {ms, std::move(text)};
}
// A line without a time is not the same as a line at 0 ms, and the comparison tells them apart.
LyricLine plain(std::string text) {
    return {std::nullopt, std::move(text)};
}

struct LrcCase {
    const char* name;
    std::string text;
    std::vector<LyricLine> lines;
};

// GoogleTest finds this through the namespace of LrcCase, so it has to stay beside the struct. A
// failing case is then printed by its name instead of its raw bytes.
void PrintTo(const LrcCase& c, std::ostream* out) {
    *out << c.name;
}

class LrcLines : public ::testing::TestWithParam<LrcCase> {};

// Compares times, texts and order in one go, so a line too many or out of place fails as well.
TEST_P(LrcLines, ReadAsExpected) {
    EXPECT_EQ(parseLrc(GetParam().text).lines, GetParam().lines);
}

// Fractions count by their digits: ".5" is 500 ms and ".25" is 250 ms, and "[01:05:50]" is 60000 +
// 5000 + 500 = 65500. An offset is subtracted from each stamp, also from those above it in the
// text: +500 turns 1000 into 500 and stops 200 at 0, and -250 turns 1000 into 1250. A stamp with
// seconds of 61 or four fraction digits is no stamp, so the whole line stays text. An untimed line
// moves with the line before it when the lines are sorted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LrcLines,
    ::testing::Values(
        LrcCase{"UnsyncedTextKeepsItsBlankLines",
                "One\n\nTwo\n",
                {plain("One"), plain(""), plain("Two")}},
        LrcCase{"StampPrecisions",
                "[00:01]a\n[00:02.5]b\n[00:03.25]c\n[00:04.125]d\n[01:05:50]e\n[100:00.00]f",
                {at(1000, "a"), at(2500, "b"), at(3250, "c"), at(4125, "d"), at(65500, "e"),
                 at(6000000, "f")}},
        LrcCase{"SeveralStampsPutTheLineAtEachMoment",
                "[00:10.00][00:30.00]Chorus\n[00:20.00]Verse",
                {at(10000, "Chorus"), at(20000, "Verse"), at(30000, "Chorus")}},
        LrcCase{"IdTagsAreNotShown",
                "[ti:Song]\n[ar:Someone]\n[length: 03:20]\n[00:01.00]Hi",
                {at(1000, "Hi")}},
        LrcCase{"PositiveOffsetShowsWordsEarlier",
                "[offset:+500]\n[00:01.00]a\n[00:00.20]b",
                {at(0, "b"), at(500, "a")}},
        LrcCase{"NegativeOffsetShowsWordsLater", "[00:01.00]a\n[offset:-250]", {at(1250, "a")}},
        LrcCase{"WordStampsDropped",
                "[00:01.00]<00:01.00>Hel<00:01.50>lo <b>",
                {at(1000, "Hello <b>")}},
        LrcCase{"TimedEmptyLineKeptAsAPause",
                "[00:01.00]a\n[00:02.00]\n[00:03.00]b",
                {at(1000, "a"), at(2000, ""), at(3000, "b")}},
        LrcCase{"MalformedLinesStayText",
                "[00:01.00]a\n[Chorus]\n[00:6x.00]b\n[00:61.00]c\n[00:02.1234]d\n[00:03.00\n[:]\n[",
                {at(1000, "a"), plain("[Chorus]"), plain("[00:6x.00]b"), plain("[00:61.00]c"),
                 plain("[00:02.1234]d"), plain("[00:03.00"), plain("[:]"), plain("[")}},
        LrcCase{"UntimedLineStaysAfterTheLineBeforeIt",
                "[00:05.00]late\n[00:01.00]early\nafter early",
                {at(1000, "early"), plain("after early"), at(5000, "late")}},
        LrcCase{"CrLfBomAndLoneCr",
                "\xEF\xBB\xBF[00:01.00]a\r\n[00:02.00]b\r[00:03.00]c\r\n",
                {at(1000, "a"), at(2000, "b"), at(3000, "c")}},
        LrcCase{"BlankEndsTrimmed", "\n\n  \nWords  \n\n", {plain("Words")}},
        LrcCase{"NothingAtAll", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The index counts untimed lines too: "intro" is 0, "a" 1, "between" 2, "b" 3 and "c" 4. The
// untimed ones are never the answer, so at 2999 ms the line is still 1.
TEST(LrcLineAt, FollowsTheTimedLines) {
    const Lyrics lyrics = parseLrc("intro\n[00:01.00]a\nbetween\n[00:03.00]b\n[00:05.00]c");
    struct {
        int64_t ms;
        int line;
    } const cases[] = {{0, -1}, {999, -1}, {1000, 1}, {2999, 1}, {3000, 3}, {100000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(lyrics.lineAt(c.ms), c.line) << c.ms;
    EXPECT_TRUE(lyrics.synced());
    EXPECT_FALSE(parseLrc("just\nwords").synced());
    // Without any timed line there is nothing to follow, whatever the moment asked for.
    EXPECT_EQ(parseLrc("just\nwords").lineAt(5000), -1);
}

} // namespace
